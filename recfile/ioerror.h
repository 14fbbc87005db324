// The one error value of userlist: what failed, with everything its message
// needs carried by value, from where it arose up to main, which writes the
// lines and takes the exit code from it alone.
#pragma once

#include <cstdint>
#include <string>

#include "host/doserror.h"
#include "host/files.h"

// Which file it was, for the message that names it.
enum class FileRole : std::uint8_t {
  kNone,
  kConfiguration,  // CONFIG.QRD
  kNodeFile,       // NODES.QRD
  kUserFile,       // USER.QRD, or the user file --file names
  kAliasFile,      // ALIAS.QRD
};

enum class FileOperation : std::uint8_t { kFind, kOpen, kRead, kWrite, kSize };

// How the run ends, by the system's three kinds of failure (an open that
// fails, a read or write that still fails after the waits, a step that must
// not fail) and the failures of the data and of the request.
enum class Fault : std::uint8_t {
  kNone,
  kNotOpened,       // a file would not open: "Could not open CONFIG File."
  kFileError,       // a read or write failed after the waits: READ or WRITE Error
  kRunTime,         // a step that must not fail failed: a run-time error
  kConfigMissing,   // no CONFIG.QRD here nor through KORVA
  kConfigSize,      // CONFIG.QRD is not 6,858 bytes (value: its size)
  kConfigVersion,   // its version is below 200 (value: the version)
  kRecordTooSmall,  // the user file's records are smaller than a user record (value: their size)
  kTreeLoop,        // a link leads to a record the walk has reached (link; position: to's)
  kNoFileGiven,     // --file without a path
  kOutput,          // standard output failed (dos)
};

// A file as a failed call left it: its path as configured or given, the host
// path it resolved to (or as far as it did), and why it failed.
struct FileAttempt {
  std::string path;
  std::string hostPath;
  std::uint16_t dos = kDosOk;
  HostReason reason = HostReason::kNone;
  std::int32_t holder = 0;  // the process holding a lock in the way, where told
  std::string access;       // who may read the file, when this user may not
};

// What a user file that failed a read says of itself: its header's record
// size and first-record position, and its size.
struct UserFileFacts {
  bool known = false;
  bool headerRead = false;  // recsize and base are the header's
  std::uint16_t recsize = 0;
  std::int32_t base = 0;
  std::uint32_t size = 0;
};

enum class LinkSide : std::uint8_t { kRoot, kLeft, kRight };

// The link that led to a record: the record holding it (0 for the tree
// header's root) with its user's name, which link, and where it points.
struct LinkFacts {
  bool known = false;
  std::int32_t from = 0;
  std::string fromName;
  LinkSide side = LinkSide::kRoot;
  std::int32_t to = 0;
  std::string toName;  // of the record it leads to, where that was read
};

struct [[nodiscard]] IoError {
  Fault fault = Fault::kNone;
  FileRole role = FileRole::kNone;
  FileOperation operation = FileOperation::kRead;
  FileAttempt file;
  std::uint32_t position = 0;  // the bytes of a read or write
  std::uint32_t count = 0;
  std::uint32_t waitedMs = 0;  // for another node, before it failed
  // The number of the "I/O Error Code" line, 0 when none follows: the record
  // files' last failed operation, which for a size query inside a read is
  // the short read that led to it.
  std::uint16_t reportedCode = kDosOk;
  // A size query after a short read: the bytes that read wanted.
  std::uint32_t shortPosition = 0;
  std::uint32_t shortCount = 0;
  // The node file: where it was looked for first, when it was not there.
  FileAttempt firstTry;
  bool korvaSet = false;   // KORVA named a home folder (no configuration found)
  std::int64_t value = 0;  // the size, version or record size that was found
  bool givenFile = false;  // the user file --file names, without a configuration
  UserFileFacts userFile;  // a read of the user file that failed
  LinkFacts link;          // the link that led there, or round to a record reached before
  std::string listAlone;   // the user file's host path, for a read-only listing of it

  bool ok() const { return fault == Fault::kNone; }
  std::uint16_t dos() const { return file.dos; }
};

// Where the error concerns a file: its paths as the file has them now, and
// who may read it when this user may not.
template <typename File>
FileAttempt AttemptOn(const File& file, HostError error) {
  FileAttempt attempt{file.path, file.hostPath, error.dos, error.reason, error.holder, {}};
  if (error.reason == HostReason::kNoPermission) attempt.access = AccessOfHostPath(file.hostPath);
  return attempt;
}
