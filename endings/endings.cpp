// The table of endings: a row for each kind of failure, with its exit code
// and the writer of its lines, and the plain words every line is made of.
#include "endings/endings.h"

#include <cstddef>
#include <iterator>

#include "config/config.h"
#include "host/dospath.h"
#include "host/environment.h"
#include "host/files.h"
#include "host/shell.h"
#include "host/stdstreams.h"
#include "host/system.h"
#include "options/names.h"
#include "options/nearest.h"
#include "text/forms.h"
#include "userfile/userfiles.h"

namespace {

// The exit code of a run-time error: its DOS number's low byte, as a DOS
// program's exit code is one byte. 64 stands for a usage error and nothing
// else, so a number that would end in it (64 is DOS's "network name
// deleted") ends as 59, DOS's unexpected network error.
constexpr int DosExitCode(std::uint16_t dos) {
  // The low byte is taken before the comparison, so a larger number such as 320, whose low byte is
  // 64, ends as 59 too.
  int code = dos & 0xFF;
  return code == kExitUsage ? 59 : code;
}

}  // namespace

namespace {

// After a message about a damaged or foreign user file: what tells all.
const std::string kCheckHint = "; " + UserlistWith(optionname::kCheck) + " reports the whole file";

// "1 byte", "256 bytes".
std::string Bytes(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

// The names carry their article because the messages set them in the middle of a sentence. A role
// without a name of its own falls through to "the file".
const char* RoleName(FileRole role) {
  switch (role) {
    case FileRole::kConfiguration:
      return "the configuration";
    case FileRole::kNodeFile:
      return "the node file";
    case FileRole::kUserFile:
      return "the user file";
    case FileRole::kAliasFile:
      return "the alias file";
    case FileRole::kNone:
      break;
  }
  return "the file";
}

namespace {

// "DATA\USER.QRD (/srv/bbs/DATA/USER.QRD)", or the configured path alone when
// it never reached the host.
std::string Where(const FileAttempt& file) {
  // The path - is tested first, as it means standard input and has no host path to show.
  if (file.path == "-") return "- (standard input)";
  if (file.hostPath.empty()) return file.path;
  return file.path + " (" + file.hostPath + ")";
}

// "the user file DATA\USER.QRD (/srv/bbs/DATA/USER.QRD)": one form for every
// file of every message.
std::string Named(FileRole role, const FileAttempt& file) {
  return std::string(RoleName(role)) + " " + Where(file);
}

std::string DriveReason(const FileAttempt& file) {
  // Clearing bit 0x20 makes the letter a capital: c is 0x63 and C is 0x43. The path must therefore
  // begin with its drive letter, as it does when the reason is a drive that is not set. Below,
  // setting the bit again gives the small-letter name of the variable.
  std::string drive(1, static_cast<char>(file.path[0] & ~0x20));
  std::string variable = std::string(kDriveVariablePrefix) + drive;
  std::string text =
      "drive " + drive + ": has no host folder (set " + variable + " to the folder that holds it";
  std::string lower = std::string(kDriveVariablePrefix) + static_cast<char>(drive[0] | 0x20);
  // The small-letter variable is mentioned only when it is set, to explain why a setting that
  // seems to be there has no effect.
  if (file.lowerCaseDriveSet) {
    text += "; " + lower + " is not read, the letter is a capital";
  }
  return text + ")";
}

std::string Waited(std::uint32_t waitedMs) {
  // Waits under a second are left out, and longer ones are rounded to the nearest: 1499 ms gives 1
  // s and 1500 ms gives 2 s. The text brings its own leading blank, so it can be appended whether
  // empty or not.
  return waitedMs >= 1000 ? " for " + std::to_string((waitedMs + 500) / 1000) + " s" : "";
}

std::string Holder(const FileAttempt& file) {
  return HolderText(file.holder);
}

std::string NoPermission(const FileAttempt& file) {
  // The file's access is told only where it is known; the remedy follows either way.
  std::string text = "permission denied to this user";
  if (!file.access.empty()) text += " (the file is " + file.access + ")";
  return text + "; run userlist as a user who may read it, or ask the file's owner";
}

// What a reason may say of the call beyond the file: that the path was
// given, not configured, or set (KORVA); the bytes it wanted; how long it
// waited.
struct CallFacts {
  // The writers below fill these members by position, as in CallFacts{false, {}, 0, true}, so a
  // new member belongs at the end and the order must stay.
  bool given = false;
  ByteRange bytes;
  std::uint32_t waitedMs = 0;
  bool setting = false;
};

// A DOS path that begins at the top of its drive without naming the drive
// (\BBS\DATA\): where DOS drives are folders of the host, it is taken
// from the host's top folder.
bool WithoutItsDrive(const std::string& dosPath) {
  // The test for an empty path comes before the look at its first character. On Windows the answer
  // is false, since a path without a letter has a current drive there.
  return kHostSystem != HostSystem::kWindows && !HasDriveLetter(dosPath) && !dosPath.empty() &&
         dosPath[0] == '\\';
}

// Why a call on a file failed, in plain words, with the remedy where there
// is one.
std::string ReasonWords(const FileAttempt& file, const CallFacts& call) {
  // Reasons with words of their own return from the switch. Those that only break out of it are
  // told by the text and number of their DOS error at the end.
  switch (file.reason) {
    case HostReason::kDriveNotSet:
      return DriveReason(file);
    case HostReason::kFolderMissing:
      // The tests run from the special case to the general one: a relative KORVA, a configured
      // path without its drive, a path given by the user or absolute, and last a relative data
      // folder. Moving the general test up would hide the longer advice.
      if (call.setting && IsRelativeDosPath(file.path)) {
        return "no such folder (KORVA is taken from the current folder, " + file.currentFolder +
               "; set it to the BBS's home folder, such as its full path)";
      }
      if (WithoutItsDrive(file.path) && !call.given) {
        // The advice quotes the folder alone: in \BBS\DATA\USER.QRD the last backslash is at 9, so
        // the first 10 characters are taken and the text reads C:\BBS\DATA\.
        return "no such folder (a path without a drive letter is taken from the host's top "
               "folder; configure its drive, as C:" +
               file.path.substr(0, file.path.find_last_of('\\') + 1) + ", and set " +
               std::string(kDriveVariablePrefix) + "C to the host folder that holds drive C:)";
      }
      if (!IsRelativeDosPath(file.path) || call.given) return "no such folder";
      return "no such folder (a relative data folder is taken from the folder of CONFIG.QRD; "
             "configure the one that holds the data files)";
    case HostReason::kNotAFolder:
      return "a name on the way is a file, not a folder";
    case HostReason::kFileMissing:
      return "no such file";
    case HostReason::kDanglingLink:
      return "a symbolic link to " +
             (file.linkTarget.empty() ? std::string("a file") : file.linkTarget) +
             ", which does not exist";
    case HostReason::kPathTooLong:
      return "the path is too long";
    case HostReason::kNotOrdinaryFile:
      // A user file given by its path may be a pipe; a configured one not.
      return call.given ? "not an ordinary file (a folder or a device)"
                        : "not an ordinary file (a folder, a device or a pipe)";
    case HostReason::kHeldExclusively:
      return "another program" + Holder(file) +
             " holds it open for itself; try again once it has let go";
    case HostReason::kHeldForReading:
      return "another program" + Holder(file) +
             " holds it open and lets others only read it, where userlist opens it for "
             "writing too";
    case HostReason::kNetworkPath:
      return "the network path cannot be reached: is the server on, and the share's name "
             "right?";
    case HostReason::kNetworkLogon:
      return "the server refused this user's name or password; connect to the share first "
             "(net use) with one it takes";
    case HostReason::kNetworkGone:
      return "the connection to the share was lost; connect again and run userlist again";
    case HostReason::kNoPermission:
      return NoPermission(file);
    case HostReason::kReadOnly:
      return "the file or its file system is read-only";
    case HostReason::kNoHandles:
      return kHostSystem == HostSystem::kWindows
                 ? "too many open files (close some programs and try again)"
                 : "too many open files (raise the limit, for example with ulimit -n)";
    case HostReason::kLocked:
      // The parts bring their own blanks and may be empty. With all of them it reads: bytes
      // 256-383 locked by another program (process 812) for 2 s.
      return RangeText(call.bytes) + " locked by another program" + Holder(file) +
             Waited(call.waitedMs);
    case HostReason::kEndOfFile:
      return "the file ends before " + RangeText(call.bytes) +
             "; it is shorter than its header or a link says, and may be damaged";
    case HostReason::kDiskFull:
      return "the disk is full";
    case HostReason::kNotOpen:
    case HostReason::kReaderGone:
      return "the file is not open";
    case HostReason::kTerminal:
      // The console has no pipe to suggest here, so Windows is shown a redirection with < and the
      // other systems a pipe from zcat.
      return kHostSystem == HostSystem::kWindows
                 ? "standard input is the console; give the user file to it (" +
                       UserlistWith(optionname::kFile) + " - < USER.QRD) or give its path"
                 : "standard input is a terminal; pipe the user file in (zcat USER.QRD.gz | " +
                       UserlistWith(optionname::kFile) + " -) or give its path";
    case HostReason::kTooLarge:
      return "standard input holds more than the 4 GiB userlist keeps of a pipe in memory; give "
             "the file's path instead";
    case HostReason::kDevice:
      return "the device reported an error";
    case HostReason::kInjected:
      return std::string(DosResultText(file.dos)) + " (a fault injected by a test)";
    case HostReason::kNone:
    case HostReason::kInterrupted:
    case HostReason::kOther:
      break;
  }
  return std::string(DosResultText(file.dos)) + " (DOS error " + std::to_string(file.dos) + ")";
}

// The reason, and the host's own words for its error where it has them.
std::string Reason(const FileAttempt& file, const CallFacts& call) {
  // The host's words are added after the remedy, in parentheses, and left out where the host gave
  // none.
  std::string reason = ReasonWords(file, call);
  return file.systemText.empty() ? reason : reason + " (" + file.systemText + ")";
}

// Finding a file counts as opening it in the messages. The results are bare verbs, to stand after
// "cannot".
const char* VerbOf(FileOperation operation) {
  switch (operation) {
    case FileOperation::kFind:
    case FileOperation::kOpen:
      return "open";
    case FileOperation::kRead:
      return "read";
    case FileOperation::kWrite:
      return "write";
    case FileOperation::kSize:
      return "take the size of";
  }
  return "use";
}

// "userlist: cannot read the user file DATA\USER.QRD (/srv/...): reason".
std::string CannotLine(FileOperation operation, FileRole role, const FileAttempt& file,
                       const std::string& reason) {
  return std::string("userlist: cannot ") + VerbOf(operation) + " " + Named(role, file) + ": " +
         reason;
}

// "record 7 (JOHN SMITH) links right to record 9999", or the tree header's
// root.
std::string Link(const LinkFacts& link, CodePage page) {
  // A link from record 0 is the tree header's own, which has no name and no side, so it is told as
  // the root.
  if (link.from == 0) return "the tree's root is record " + std::to_string(link.to);
  return "record " + std::to_string(link.from) + " (" + ShownOnError(link.fromName, page) +
         ") links " + LinkSideName(link.side) + " to record " + std::to_string(link.to);
}

// Why a file opened as the user file is none: too short for its headers,
// or a header no user file has.
std::string NotAUserFileReason(const NotAUserFile& facts) {
  // The header's record size and base are quoted only when the file is long enough and its header
  // was read; otherwise the size alone is told.
  if (facts.size < kUserHeadersSize || !facts.headerRead) {
    return "the file is " + std::to_string(facts.size) + " bytes, shorter than the " +
           std::to_string(kUserHeadersSize) +
           " bytes of a user file's two headers; it may not be a user "
           "file, or be damaged";
  }
  return "its header gives records of " + Bytes(facts.recsize) + " from byte " +
         std::to_string(facts.base) + ", but a user file's records are " +
         std::to_string(kUserRecordSize) + " bytes from byte " + std::to_string(kUserHeadersSize) +
         " or later, and this file is " + std::to_string(facts.size) +
         " bytes; it may not be a user file";
}

// A link that names no record: below record 1, or past the file's last.
std::string BrokenLinkReason(const BrokenLink& facts, CodePage page) {
  // Only the lower bound is tested here, because a link passed to this function is known to be
  // broken: what is not below 1 lies past the last record. A link to 0 gets the first text, and a
  // link to 9999 in a file of 120 records gets the second.
  if (facts.link.to <= 0) return Link(facts.link, page) + ", but record numbers start at 1";
  return Link(facts.link, page) + ", but the file holds " + std::to_string(facts.records) +
         (facts.records == 1 ? " record" : " records");
}

// "I/O Error Code = n" and the explanation for 4 and 100, as the record
// files' report ends.
void IoErrorLines(std::uint16_t code, Ending& ending) {
  // The code is stored before the test, so the ending carries it even when it is kDosOk and no
  // line is written. Callers rely on this and pass kDosOk where there is nothing to tell.
  ending.ioErrorCode = code;
  if (code == kDosOk) return;
  ending.Fixed("I/O Error Code = " + std::to_string(code));
  if (code == kDosNoHandleLeft) {
    // The last, empty text is a line too: it sets the explanation off from what follows.
    for (const char* line :
         {"This error may be due to lack of file handles. Increase the FILES= statement",
          "in your CONFIG.SYS file, reboot your system and try again.", ""}) {
      ending.Fixed(line);
    }
  }
  if (code == kDosShortRead) {
    for (const char* line :
         {"This error usually indicates that a data file is corrupt. If the error occured",
          "on a message subboard or file area, use the CONFIG program to repair the area.",
          "If it occured on the User or Alias file, run User/Balance. If you cannot",
          "resolve the problem, try restoring the affected files from your last backup.", ""}) {
      ending.Fixed(line);
    }
  }
}

std::string RunTimeLine(std::uint16_t number, const std::string& what) {
  return "Runtime error " + std::to_string(number) + " (" + DosResultText(number) + ") on " + what;
}

std::string TransferLine(FileOperation operation, const FileAttempt& file) {
  // Whatever is not a write is told as READ, taking a file's size included.
  return std::string(operation == FileOperation::kWrite ? "WRITE" : "READ") + " Error " +
         std::to_string(file.dos) + " on file " + file.path;
}

// The writers of each kind's lines.

void Lines(const ConfigNotFound& facts, Ending& ending) {
  // The fixed line comes first and says nothing of the cause. The line after it is built in two
  // halves: what was found in the current folder, then what became of KORVA.
  ending.Fixed("Could not open CONFIG File.");
  std::string here = facts.here.currentFolder;
  if (here.empty()) here = ".";
  std::string line = "userlist: cannot open the configuration CONFIG.QRD: ";
  if (facts.here.reason == HostReason::kNotOrdinaryFile) {
    line += "the CONFIG.QRD in the current folder (" + here +
            ") is not an ordinary file (a folder, a device or a pipe)";
  } else if (facts.here.reason == HostReason::kDanglingLink) {
    // The reason for a dangling link begins with "a symbolic link to", so it completes the
    // sentence after "is".
    line +=
        "the CONFIG.QRD in the current folder (" + here + ") is " + Reason(facts.here, CallFacts{});
  } else {
    line += "it is not in the current folder (" + here + ")";
  }
  // KORVA has three cases: set but naming no folder, not set, and set to a place that failed too.
  // The blank case is asked first, so that it is not told as unset. Only after both is facts.there
  // read, which needs a value.
  if (facts.korvaBlank) {
    line +=
        ", and KORVA names no folder: it is empty, or spaces or quotes alone (set KORVA to "
        "the BBS's home folder)";
  } else if (!facts.there) {
    line += ", and KORVA is not set (set KORVA to the BBS's home folder)";
  } else {
    // The last member, setting, makes a missing relative folder be explained as taken from the
    // current folder, not from the folder of CONFIG.QRD.
    line += ", nor where KORVA points: " + Where(*facts.there) + ": " +
            Reason(*facts.there, CallFacts{false, {}, 0, true});
  }
  ending.Own(line);
}

void Lines(const ConfigWrongSize& facts, Ending& ending) {
  // A wrong size and an old version share this fixed line; only the line after it tells them
  // apart.
  ending.Fixed("Version mismatch -- Please run CONFIG program");
  ending.Own("userlist: " + Named(FileRole::kConfiguration, facts.file) + " is " +
             std::to_string(facts.size) + " bytes; a configuration is " +
             std::to_string(kConfigRecordSize) + " bytes (run the BBS's CONFIG program)");
}

void Lines(const ConfigTooOld& facts, Ending& ending) {
  ending.Fixed("Version mismatch -- Please run CONFIG program");
  ending.Own("userlist: " + Named(FileRole::kConfiguration, facts.file) + " is of version " +
             std::to_string(facts.version) + "; this lister needs version " +
             std::to_string(kMinConfigVersion) + " or later (run the BBS's CONFIG program)");
}

void Lines(const OpenFailed& facts, Ending& ending) {
  // A user file given on its own has no configuration to speak of.
  ending.Fixed(facts.given ? "Could not open the user file " + facts.file.path + "."
                           : std::string("Could not open CONFIG File."));
  // Only the record files' own opens are told with an I/O Error Code.
  bool recordFile = facts.role == FileRole::kUserFile || facts.role == FileRole::kAliasFile;
  // For the configuration and the node file kDosOk is passed, which stores that code and writes no
  // lines.
  IoErrorLines(recordFile ? facts.file.dos : std::uint16_t{kDosOk}, ending);
  const CallFacts call{facts.given, {}, 0};
  std::string line;
  // When two paths were tried, both are named, each with its own reason, in the order of the
  // tries. After this the line only grows: each block below adds its hint if its fact is there,
  // and several may follow one another.
  if (facts.firstTry) {
    line = "userlist: cannot open " + Named(facts.role, *facts.firstTry) + ": " +
           Reason(*facts.firstTry, call) + "; nor " + Where(facts.file) + ": " +
           Reason(facts.file, call);
  } else {
    line = CannotLine(FileOperation::kOpen, facts.role, facts.file, Reason(facts.file, call));
  }
  if (facts.role == FileRole::kUserFile && facts.file.reason == HostReason::kHeldForReading &&
      !facts.given) {
    // The suggested command names the user file by its host path, in a form the shell takes as one
    // word. The options are joined on without a blank between, so they must begin with one when
    // there are any. A file that was given this way already gets no such hint.
    line += "; " + UserlistWith(optionname::kFile) + " " + ShellWord(facts.file.hostPath) +
            facts.options + " reads it without writing";
  }
  // 0 means that no other code page finds the folder.
  if (facts.pageThatFinds != 0) {
    line += "; the data folder is there with its name read in code page " +
            std::to_string(facts.pageThatFinds) + " (" + facts.folderInThatPage +
            "): " + UserlistWith(optionname::kCodePage) + " " +
            std::to_string(facts.pageThatFinds) + facts.options;
  }
  // 0 means that no drive is missing. Otherwise the hint goes by what is known: a folder that
  // holds the data, which gives a complete command; a setting that points elsewhere; or, on
  // Windows, the general advice. With none of these nothing is said of the drive before the user
  // file's own hint.
  if (facts.missingDrive != 0) {
    const std::string letter(1, facts.missingDrive);
    const std::string variable = std::string(kDriveVariablePrefix) + letter;
    if (!facts.driveFolder.empty()) {
      line += "; " + facts.driveFolder + " holds the data folder as drive " + letter + ": would" +
              (facts.driveNamed ? "" : ", once the configuration names the drive") + ": " +
              RunWithSetting(variable, facts.driveFolder, "userlist" + facts.options);
    } else if (!facts.driveSetTo.empty()) {
      line += "; " + variable + " names " + facts.driveSetTo + ", which does not hold it: set " +
              variable + " to the folder that holds what was drive " + letter + ":";
    } else if (kHostSystem == HostSystem::kWindows) {
      line += "; where the BBS's files were copied from another PC, set " + variable +
              " to the folder that holds what was its drive " + letter + ":";
    }
    // With the user file found, the command can be given in full; without it only the form of the
    // command is told.
    if (!facts.userFileThere.empty()) {
      line += ", or list its users alone: " + UserlistWith(optionname::kFile) + " " +
              ShellWord(facts.userFileThere) + facts.options;
    } else {
      line += "; a copy's user file lists on its own: " + UserlistWith(optionname::kFile) +
              " and its path";
    }
  }
  if (facts.noDataFolder) {
    line +=
        "; the configuration names no data folder, so the data files are looked for in "
        "the BBS's home folder";
  }
  if (!facts.unendedDataFolder.empty()) {
    const std::string& folder = facts.unendedDataFolder;
    // The path shown is the first one tried, or the only one. A folder C:\BBS\DATA without its
    // backslash gives C:\BBS\DATAUSER.QRD, which shows the reader where the names ran together.
    const FileAttempt& joined = facts.firstTry ? *facts.firstTry : facts.file;
    line += "; the configured data folder " + folder +
            " does not end in a backslash, so the file's name was joined to its last name (" +
            joined.path + "): configure " + folder + "\\ instead";
  }
  ending.Own(line);
}

void Lines(const TransferFailed& facts, Ending& ending) {
  ending.Fixed(TransferLine(facts.operation, facts.file));
  // Unlike a failed open, a failed transfer tells its code for every role, the node file included.
  IoErrorLines(facts.file.dos, ending);
  // The range and the wait go along because the reasons for a locked range and for a file that
  // ends too soon quote them.
  std::string line = CannotLine(facts.operation, facts.role, facts.file,
                                Reason(facts.file, CallFacts{false, facts.bytes, facts.waitedMs}));
  // This path is filled when the node file could not grow. Both texts end so that the command
  // added after them completes the sentence; the first also offers waiting, as the other program
  // may let go.
  if (!facts.userFileToList.empty()) {
    line += facts.file.reason == HostReason::kHeldForReading
                ? "; the node file must grow to hold a record for each node: close that program "
                  "or wait until it lets go, or list the users without the node file: "
                : "; the node file must grow to hold a record for each node. To list the users "
                  "without it: ";
    line += UserlistWith(optionname::kFile) + " " + ShellWord(facts.userFileToList) + facts.options;
  }
  ending.Own(line);
}

void Lines(const NotAUserFile& facts, Ending& ending) {
  ending.Fixed(TransferLine(FileOperation::kRead, facts.file));
  // The code is that of a short read whatever number the file carries, so the explanation of a
  // corrupt data file follows.
  IoErrorLines(kDosShortRead, ending);
  ending.Own(CannotLine(FileOperation::kRead, FileRole::kUserFile, facts.file,
                        NotAUserFileReason(facts) + kCheckHint));
}

// A link the walk could not follow that a second look found changed: the
// tree changed while it was listed, which is no damage.
std::string ChangedWhileListed(const FileAttempt& file, const std::string& changedNow) {
  return "userlist: " + Named(FileRole::kUserFile, file) +
         " changed while it was listed: " + changedNow +
         " (a node was writing); run userlist again";
}

void Lines(const BrokenLink& facts, Ending& ending) {
  ending.Fixed(TransferLine(FileOperation::kRead, facts.file));
  IoErrorLines(kDosShortRead, ending);
  // The fixed lines above are the same in both cases. If the second look found the link changed,
  // the user is told to run again and gets neither the broken link nor the hint to check the file.
  if (!facts.changedNow.empty()) {
    ending.Own(ChangedWhileListed(facts.file, facts.changedNow));
    return;
  }
  ending.Own(CannotLine(FileOperation::kRead, FileRole::kUserFile, facts.file,
                        BrokenLinkReason(facts, ending.page) + kCheckHint));
}

void Lines(const RunTimeFailed& facts, Ending& ending) {
  // Here the I/O lines come before the run-time line, not after it. They appear only if a short
  // read came first; otherwise kDosOk is stored and nothing written.
  IoErrorLines(facts.afterShortRead ? std::uint16_t{kDosShortRead} : std::uint16_t{kDosOk}, ending);
  ending.Fixed(RunTimeLine(facts.file.dos, facts.file.path));
  std::string line =
      CannotLine(facts.operation, facts.role, facts.file, Reason(facts.file, CallFacts{}));
  if (facts.afterShortRead)
    line += ", after the file ended before " + RangeText(*facts.afterShortRead);
  ending.Own(line);
}

void Lines(const RecordsTooSmall& facts, Ending& ending) {
  ending.Fixed(TransferLine(FileOperation::kRead, facts.file));
  IoErrorLines(facts.file.dos, ending);
  // The size is told beside the one needed, so that the two can be compared in the message itself.
  ending.Own("userlist: cannot read " + Named(FileRole::kUserFile, facts.file) +
             ": its records are " + Bytes(facts.recsize) + ", smaller than a user record (" +
             std::to_string(kUserRecordSize) + ")");
}

void Lines(const TreeLoop& facts, Ending& ending) {
  ending.Fixed("TREE Error: record " + std::to_string(facts.link.from) + " links to record " +
               std::to_string(facts.link.to) + ", which the walk has reached before, on file " +
               facts.file.path);
  // As with a broken link, a tree that changed during the walk is reported as such and not as
  // damage; the fixed line has been written by then and stays.
  if (!facts.changedNow.empty()) {
    ending.Own(ChangedWhileListed(facts.file, facts.changedNow));
    return;
  }
  // Link gives the record the link leaves and the number it goes to; the name and byte position
  // added here belong to the record reached twice.
  ending.Own("userlist: " + Named(FileRole::kUserFile, facts.file) + " is damaged: " +
             Link(facts.link, ending.page) + " (" + ShownOnError(facts.link.toName, ending.page) +
             ") at byte " + std::to_string(facts.position) +
             ", which the walk has listed or is listing already (the BBS's "
             "User/Balance rebuilds the tree)" +
             kCheckHint);
}

void Lines(const OutputFailed& facts, Ending& ending) {
  ending.Fixed(RunTimeLine(facts.dos, "standard output"));
  std::string line = "userlist: cannot write standard output: ";
  // The order decides which text wins. A stream open for reading only is told as that even when
  // its number is kDosInvalidHandle, and a full disk goes before both.
  if (facts.dos == kDosShortWrite) {
    line += "the disk is full";
  } else if (facts.readOnly) {
    line +=
        "it is open for reading only (give it a file or a pipe to write to: userlist > "
        "users.txt)";
  } else if (facts.dos == kDosInvalidHandle) {
    line += "it is closed (start userlist with its output going somewhere)";
  } else {
    line +=
        std::string(DosResultText(facts.dos)) + " (DOS error " + std::to_string(facts.dos) + ")";
  }
  if (!facts.systemText.empty()) line += " (" + facts.systemText + ")";
  ending.Own(line);
}

void Lines(const UsageRefused& facts, Ending& ending) {
  // A refused request has no fixed line: the first line and those after it are all the program's
  // own.
  ending.Own(facts.line);
  for (const std::string& line : facts.more) ending.Own(line);
}

void Lines(const BadColumnArgument& facts, Ending& ending) {
  ending.Fixed("PICKCOL Error - Bad Argument: `" + facts.argument + "'");
  // Each case returns once its line is written, so one explanation follows the fixed line: a
  // misplaced /list, no name near enough, or the nearest names.
  if (facts.listBesideColumns) {
    ending.Own("pickcol: " + facts.argument +
               " lists the column names when given alone (pickcol /list); beside column names "
               "it is no column");
    return;
  }
  if (facts.nearest.empty()) {
    ending.Own("pickcol: no column has a name near it; pickcol /list names them all");
    return;
  }
  ending.Own("pickcol: the nearest column " +
             std::string(facts.nearest.size() == 1 ? "name is " : "names are ") +
             OneOf(facts.nearest) + "; pickcol /list names them all");
}

// The text in what holds both verb and object, as in "read standard input", because it follows
// "Cannot".
void CutFailureLine(const char* what, std::uint16_t dos, Ending& ending) {
  ending.Fixed(std::string("PICKCOL Error - Cannot ") + what + ": " + DosResultText(dos) +
               " (I/O error " + std::to_string(dos) + ")");
}

void Lines(const CutOutputFailed& facts, Ending& ending) {
  CutFailureLine("write standard output", facts.dos, ending);
  // The second line is left out when the host gave no words of its own, since the fixed line
  // already holds the DOS text and number.
  if (!facts.systemText.empty()) ending.Own("pickcol: " + facts.systemText);
}

void Lines(const CutInputFailed& facts, Ending& ending) {
  CutFailureLine("read standard input", facts.dos, ending);
  if (!facts.systemText.empty()) ending.Own("pickcol: " + facts.systemText);
}

void Lines(const StreamsUntaken& facts, Ending& ending) {
  ending.Fixed(RunTimeLine(facts.dos, "standard streams"));
  // The program's name comes from the facts and is not written out here, unlike in the writers
  // above.
  ending.Own(facts.program + ": started without a standard stream, and no placeholder for it " +
             "could be opened (" + DosResultText(facts.dos) +
             "); start it with standard input, output and error open");
}

// The exit code of a run-time error is its DOS number.
constexpr int kItsDosNumber = -1;

// There is a branch for each kind whose row says kItsDosNumber. A new row with that mark needs its
// branch here as well, or its exit code is made from kDosOk.
std::uint16_t DosNumberOf(const FailureFacts& facts) {
  if (const auto* runTime = std::get_if<RunTimeFailed>(&facts)) return runTime->file.dos;
  if (const auto* output = std::get_if<OutputFailed>(&facts)) return output->dos;
  if (const auto* streams = std::get_if<StreamsUntaken>(&facts)) return streams->dos;
  return kDosOk;
}

// One row ties a kind of failure to its exit code and its writer, so that EndingOf and ExitCodeOf
// need no switch of their own.
struct Row {
  std::size_t kind;  // the alternative of FailureFacts
  int exitCode;      // or kItsDosNumber
  void (*lines)(const FailureFacts& facts, Ending& ending);
};

template <typename Facts>
constexpr Row RowOf(int exitCode) {
  // The lambda captures nothing and so becomes a plain function pointer. It takes the facts out as
  // the type the row was made for, and that type picks the Lines overload. The row must therefore
  // be used only with facts of its own kind.
  return Row{kKindOf<Facts>, exitCode, [](const FailureFacts& facts, Ending& ending) {
               Lines(std::get<Facts>(facts), ending);
             }};
}

// Exit codes: 0 a complete listing; 1 a configuration of another size or
// version; 2 a read or write that failed after its waits; 3 a file that
// would not open; 4 a loop in the tree; 64 a request refused; a run-time
// error its DOS number. pickcol: 1 a bad argument, 2 and 3 its output and
// its input.
constexpr Row kRows[] = {
    RowOf<ConfigNotFound>(3),
    RowOf<ConfigWrongSize>(1),
    RowOf<ConfigTooOld>(1),
    RowOf<OpenFailed>(3),
    RowOf<TransferFailed>(2),
    RowOf<NotAUserFile>(2),
    RowOf<BrokenLink>(2),
    RowOf<RunTimeFailed>(kItsDosNumber),
    RowOf<RecordsTooSmall>(2),
    RowOf<TreeLoop>(4),
    RowOf<OutputFailed>(kItsDosNumber),
    RowOf<UsageRefused>(kExitUsage),
    RowOf<BadColumnArgument>(1),
    RowOf<CutOutputFailed>(2),
    RowOf<CutInputFailed>(3),
    RowOf<StreamsUntaken>(kItsDosNumber),
};
// RowFor uses the variant's index as the row's number, so row i must be of kind i and there must
// be as many rows as kinds. The assertion after this stops the build when a kind is added, removed
// or moved without its row.
constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i].kind != i) return false;
  }
  return std::size(kRows) == std::variant_size_v<FailureFacts>;
}
static_assert(RowsInOrder(), "a row for every kind, in the order of FailureFacts");

const Row& RowFor(const FailureFacts& facts) {
  // No search and no range test are needed, as the assertion above ties the rows to the kinds.
  return kRows[facts.index()];
}

}  // namespace

void WriteEnding(const Ending& ending) {
  // The lines go out in the order in which the writers added them; own only chooses the function
  // that prints each.
  for (const EndingLine& line : ending.lines) {
    if (line.own) {
      MessageLine(line.text);
    } else {
      ErrorLine(line.text);
    }
  }
}

int ExitCodeOf(const Error& error) {
  // Success is answered before the facts are asked for, as only a failure has a row.
  if (error.ok()) return 0;
  const Row& row = RowFor(error.Facts());
  return row.exitCode == kItsDosNumber ? DosExitCode(DosNumberOf(error.Facts())) : row.exitCode;
}

Ending EndingOf(const Error& error, CodePage page) {
  Ending ending;
  // The page must be set before the writer runs: the writers for a broken link and for a loop read
  // it to show the records' names.
  ending.page = page;
  if (error.ok()) return ending;
  RowFor(error.Facts()).lines(error.Facts(), ending);
  ending.exitCode = ExitCodeOf(error);
  return ending;
}

std::string RangeText(ByteRange bytes) {
  // The last byte is counted in: 128 bytes from 256 are 256 + 128 - 1, so "bytes 256-383". The
  // count must be at least 1, or the end would fall before the start.
  return "bytes " + std::to_string(bytes.position) + "-" +
         std::to_string(bytes.position + bytes.count - 1u);
}

std::string HolderText(std::int32_t holder) {
  // 0 and below mean that the holder is not known. The leading blank belongs to the text, so
  // callers append it without a test.
  return holder > 0 ? " (process " + std::to_string(holder) + ")" : "";
}

int ExitCodeOfVerdict(Verdict verdict) {
  for (const VerdictExit& each : kVerdictExits) {
    if (each.verdict == verdict) return each.exitCode;
  }
  // A verdict without an entry ends as damaged. The table must hold kDamaged itself, or this call
  // would never come to an end.
  return ExitCodeOfVerdict(Verdict::kDamaged);
}

// The text is built from the same table that ExitCodeOfVerdict searches, so what is told of the
// codes and the codes themselves cannot drift apart. Each entry gives its number, a blank and its
// meaning, with a comma between entries.
std::string VerdictExitsText() {
  std::string text;
  for (const VerdictExit& each : kVerdictExits) {
    if (!text.empty()) text += ", ";
    text += std::to_string(each.exitCode) + " " + each.means;
  }
  return text;
}
