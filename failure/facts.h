// What each kind of failure knows of itself: one struct a kind, holding only
// the facts its messages need, built where the failure arises and filled in
// on its way up. Nothing here is built while nothing fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/doserror.h"

// Which file it was, for the messages that name it.
enum class FileRole : std::uint8_t {
  kNone,
  kConfiguration,  // CONFIG.QRD
  kNodeFile,       // NODES.QRD
  kUserFile,       // USER.QRD, or the user file --file names
  kAliasFile,      // ALIAS.QRD
};

enum class FileOperation : std::uint8_t { kFind, kOpen, kRead, kWrite, kSize };

// A file as a failed call left it: its path as configured or given, the host
// path it resolved to (or as far as it did), made absolute, and why it
// failed.
struct FileAttempt {
  std::string path;
  std::string hostPath;
  std::uint16_t dos = kDosOk;
  HostReason reason = HostReason::kNone;
  std::int32_t holder = 0;  // the process holding a lock in the way, where told
  std::string access;       // who may read the file, when this user may not
  std::string linkTarget;   // where it points, when it is a symbolic link to nothing
  std::string systemText;   // the host's own words for its error, where it has them
  // Gathered where the call failed, for the message: the current folder a
  // relative path was taken from, and whether the drive's setting is set
  // in lower case (DOSDRIVE_c), which is not read.
  std::string currentFolder;
  bool lowerCaseDriveSet = false;
};

// Bytes of a file: a read's or a write's.
struct ByteRange {
  std::uint64_t position = 0;
  std::uint32_t count = 0;
};

enum class LinkSide : std::uint8_t { kRoot, kLeft, kRight };

// The side as messages and reports name it.
constexpr const char* LinkSideName(LinkSide side) {
  return side == LinkSide::kLeft ? "left" : side == LinkSide::kRight ? "right" : "root";
}

// The link that led to a record: the record holding it (0 for the tree
// header's root) with its user's name, which link, and where it points.
struct LinkFacts {
  std::int32_t from = 0;
  std::string fromName;
  LinkSide side = LinkSide::kRoot;
  std::int32_t to = 0;
  std::string toName;  // of the record it leads to, where that was read
};

// CONFIG.QRD is neither in the current folder nor where KORVA points.
struct ConfigNotFound {
  FileAttempt here;                  // the current folder's try
  std::optional<FileAttempt> there;  // KORVA's, when it is set
  bool korvaBlank = false;           // KORVA is set, but to spaces or quotes alone
};

// CONFIG.QRD is not 6,858 bytes.
struct ConfigWrongSize {
  FileAttempt file;
  std::uint64_t size = 0;
};

// CONFIG.QRD is of a version before the one this lister reads.
struct ConfigTooOld {
  FileAttempt file;
  std::int16_t version = 0;
};

// A file would not open.
struct OpenFailed {
  FileRole role = FileRole::kNone;
  FileAttempt file;
  bool given = false;                   // the user file --file names, without a configuration
  std::optional<FileAttempt> firstTry;  // the node file's first place, when it was not there
  // The configured data folder, when it ends in no separator: the file's
  // name was joined to its last name.
  std::string unendedDataFolder;
  bool noDataFolder = false;  // the configuration names none: the home folder serves
  // The configured data folder's drive is not there: its letter, and the
  // host folder that holds the data folder as that drive would, where one
  // does, and the user file in it.
  char missingDrive = 0;
  bool driveNamed = false;  // the configured folder names its drive
  std::string driveFolder;
  std::string userFileThere;
  std::string driveSetTo;  // what DOSDRIVE_<letter> names, where it is set
  // The code page (a number, 0: none) whose reading of the configured data
  // folder's name finds it, where the one in use does not.
  int pageThatFinds = 0;
  std::string folderInThatPage;
  // The run's options as words of a command line (" /j --wait 5"), for the
  // command the message suggests in its place.
  std::string options;
};

// A read or write that still failed after the waits: READ or WRITE Error.
struct TransferFailed {
  FileRole role = FileRole::kNone;
  FileOperation operation = FileOperation::kRead;
  FileAttempt file;
  ByteRange bytes;
  std::uint32_t waitedMs = 0;  // for another node, before it failed
  std::string userFileToList;  // the user file's host path, for a read-only listing of it
  std::string options;         // the run's, as OpenFailed's
};

// A file opened as the user file whose size or header no user file has:
// shorter than its two headers, or its records beginning inside them or
// after its end.
struct NotAUserFile {
  FileAttempt file;
  std::uint64_t size = 0;
  bool headerRead = false;  // recsize and base are the header's
  std::uint16_t recsize = 0;
  std::int32_t base = 0;
};

// A link of the user file that names no record of it: below record 1, or
// past the last whole record the file holds.
struct BrokenLink {
  FileAttempt file;
  LinkFacts link;
  std::uint32_t records = 0;  // the file held then
  std::string changedNow;     // what a second look found changed, if anything
};

// A step that must not fail failed: a run-time error.
struct RunTimeFailed {
  FileRole role = FileRole::kNone;
  FileOperation operation = FileOperation::kSize;
  FileAttempt file;
  // A size query after a short read: the bytes that read wanted, told with
  // the short read's I/O Error Code.
  std::optional<ByteRange> afterShortRead;
};

// The user file's records are smaller than a user record.
struct RecordsTooSmall {
  FileAttempt file;
  std::uint16_t recsize = 0;
};

// A link leads to a record the walk has reached before.
struct TreeLoop {
  FileAttempt file;
  LinkFacts link;
  std::uint64_t position = 0;  // of the record it leads to
  std::string changedNow;      // what a second look found changed, if anything
};

// userlist could not write its standard output.
struct OutputFailed {
  std::uint16_t dos = kDosOk;
  bool readerGone = false;  // the reader of the pipe went away: a filter's normal end
  bool readOnly = false;    // standard output is open, but for reading only
  std::string systemText;   // the host's own words for its error, where it has them
};

// A request that cannot be carried out as given, told before any file is
// opened: the program's one line.
struct UsageRefused {
  std::string line;
  std::vector<std::string> more;  // lines that show the request, after the first
};

// pickcol: an argument that is neither a column nor an option.
struct BadColumnArgument {
  std::string argument;
  std::vector<std::string> nearest;
  bool listBesideColumns = false;  // the argument is /list, given with column names
};

// pickcol could not write its output, or read its input.
struct CutOutputFailed {
  std::uint16_t dos = kDosOk;
  std::string systemText;
};
struct CutInputFailed {
  std::uint16_t dos = kDosOk;
  std::string systemText;
};

// A program started without one of its standard streams could not open a
// placeholder for it (no file handle left, no /dev/null): going on could put
// its output into a data file opened later.
struct StreamsUntaken {
  std::string program;
  std::uint16_t dos = kDosOk;
};
