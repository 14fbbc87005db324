// The exit codes of userlist and the text of every message it writes.
#include "lister/report.h"

#include "config/config.h"
#include "host/dospath.h"
#include "host/environment.h"
#include "host/files.h"
#include "host/stdstreams.h"
#include "host/terminal.h"
#include "lister/options.h"
#include "userfile/nearest.h"
#include "userfile/schema.h"
#include "userfile/userfiles.h"
#include "userfile/userrecord.h"

namespace {

// The exit code of each ending; a run-time error's code is its DOS number.
struct EndCode {
  Fault fault;
  int code;
};
constexpr EndCode kExitCodes[] = {
    {Fault::kNone, 0},          {Fault::kConfigSize, 1},     {Fault::kConfigVersion, 1},
    {Fault::kFileError, 2},     {Fault::kRecordTooSmall, 2}, {Fault::kNotOpened, 3},
    {Fault::kConfigMissing, 3}, {Fault::kNoFileGiven, 3},    {Fault::kTreeLoop, 4},
};

constexpr std::int16_t kExplanationWaitTicks = 4;

// After a message about a damaged or foreign user file: what tells all.
const std::string kCheckHint = "; userlist --check reports the whole file";

std::string Number(std::uint64_t value) {
  return std::to_string(value);
}

// What the file is to the program, as every message names it.
const char* RoleOf(FileRole role) {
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

// "DATA\USER.QRD (/srv/bbs/DATA/USER.QRD)", or the configured path alone when
// it never reached the host.
std::string Where(const FileAttempt& file) {
  if (file.path == "-") return "- (standard input)";
  if (file.hostPath.empty()) return file.path;
  return file.path + " (" + AbsoluteHostPath(file.hostPath) + ")";
}

// "the user file DATA\USER.QRD (/srv/bbs/DATA/USER.QRD)": one form for every
// file of every message.
std::string Named(const IoError& io, const FileAttempt& file) {
  return std::string(RoleOf(io.role)) + " " + Where(file);
}

bool IsRelative(const std::string& dosPath) {
  return !HasDriveLetter(dosPath) && (dosPath.empty() || (dosPath[0] != '\\' && dosPath[0] != '/'));
}

std::string DriveReason(const FileAttempt& file) {
  std::string drive(1, static_cast<char>(file.path[0] & ~0x20));
  std::string variable = std::string(kDriveVariablePrefix) + drive;
  std::string text =
      "drive " + drive + ": has no host folder (set " + variable + " to the folder that holds it";
  std::string lower = std::string(kDriveVariablePrefix) + static_cast<char>(drive[0] | 0x20);
  if (EnvironmentValue(lower.c_str()) != nullptr) {
    text += "; " + lower + " is not read, the letter is a capital";
  }
  return text + ")";
}

std::string Range(std::uint32_t position, std::uint32_t count) {
  return "bytes " + Number(position) + "-" +
         Number(static_cast<std::uint32_t>(position + count - 1u));
}

std::string Waited(std::uint32_t waitedMs) {
  return waitedMs >= 1000 ? " for " + Number((waitedMs + 500) / 1000) + " s" : "";
}

std::string Holder(const FileAttempt& file) {
  return file.holder > 0 ? " (process " + std::to_string(file.holder) + ")" : "";
}

std::string NoPermission(const FileAttempt& file) {
  std::string text = "permission denied to this user";
  if (!file.access.empty()) text += " (the file is " + file.access + ")";
  return text + "; run userlist as a user who may read it, or ask the file's owner";
}

// Why a call on a file failed, in plain words, with the remedy where there
// is one.
std::string Reason(const IoError& io, const FileAttempt& file) {
  switch (file.reason) {
    case HostReason::kDriveNotSet:
      return DriveReason(file);
    case HostReason::kFolderMissing:
      if (!IsRelative(file.path) || io.givenFile) return "no such folder";
      return "no such folder (a relative data folder is taken from the folder of CONFIG.QRD; "
             "configure the one that holds the data files)";
    case HostReason::kNotAFolder:
      return "a name on the way is a file, not a folder";
    case HostReason::kFileMissing:
      return "no such file";
    case HostReason::kPathTooLong:
      return "the path is too long";
    case HostReason::kNotOrdinaryFile:
      return "not an ordinary file (a folder, a device or a pipe)";
    case HostReason::kHeldExclusively:
      return "another program" + Holder(file) +
             " holds it open for itself; try again once it has let go";
    case HostReason::kNoPermission:
      return NoPermission(file);
    case HostReason::kReadOnly:
      return "the file or its file system is read-only";
    case HostReason::kNoHandles:
      return "too many open files (raise the limit, for example with ulimit -n)";
    case HostReason::kLocked:
      return Range(io.position, io.count) + " locked by another program" + Holder(file) +
             Waited(io.waitedMs);
    case HostReason::kEndOfFile:
      return "the file ends before " + Range(io.position, io.count) +
             "; it is shorter than its header or a link says, and may be damaged";
    case HostReason::kDiskFull:
      return "the disk is full";
    case HostReason::kNotOpen:
    case HostReason::kReaderGone:
      return "the file is not open";
    case HostReason::kTerminal:
      return "standard input is a terminal; pipe the user file in (zcat USER.QRD.gz | userlist "
             "--file -) or give its path";
    case HostReason::kTooLarge:
      return "standard input holds more than the 4 GiB a user file can; give the file's path "
             "instead";
    case HostReason::kDevice:
      return "the device reported an error";
    case HostReason::kInjected:
      return std::string(DosResultText(file.dos)) + " (a fault injected by a test)";
    case HostReason::kNone:
    case HostReason::kInterrupted:
    case HostReason::kOther:
      break;
  }
  return std::string(DosResultText(file.dos)) + " (DOS error " + Number(file.dos) + ")";
}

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

const char* SideOf(LinkSide side) {
  return side == LinkSide::kLeft ? "left" : "right";
}

// "record 7 (JOHN SMITH) links right to record 9999", or the tree header's
// root.
std::string Link(const LinkFacts& link) {
  if (link.from == 0) return "the tree's root is record " + std::to_string(link.to);
  return "record " + std::to_string(link.from) + " (" + ShownOnError(link.fromName) + ") links " +
         SideOf(link.side) + " to record " + std::to_string(link.to);
}

// Why a read of the user file came back short, from what the file says of
// itself: too short for its headers, a header no user file has, or a link
// past its end.
std::string ShortUserFile(const IoError& io) {
  const UserFileFacts& facts = io.userFile;
  if (facts.known && facts.size < kUserHeadersSize) {
    return "the file is " + Number(facts.size) + " bytes, shorter than the " +
           Number(kUserHeadersSize) +
           " bytes of a user file's two headers; it may not be a user "
           "file, or be damaged";
  }
  bool strangeHeader = facts.recsize != kUserRecordSize ||
                       facts.base < static_cast<std::int32_t>(kUserHeadersSize) ||
                       static_cast<std::uint32_t>(facts.base) > facts.size;
  if (facts.known && facts.headerRead && strangeHeader) {
    return "its header gives records of " + Number(facts.recsize) + " bytes from byte " +
           std::to_string(facts.base) + ", but a user file's records are " +
           Number(kUserRecordSize) + " bytes from byte " + Number(kUserHeadersSize) +
           " or later, and this file is " + Number(facts.size) +
           " bytes; it may not be a user file";
  }
  if (io.link.known && io.link.to <= 0) return Link(io.link) + ", but record numbers start at 1";
  if (io.link.known && facts.known) {
    std::uint32_t held = (facts.size - static_cast<std::uint32_t>(facts.base)) / facts.recsize;
    return Link(io.link) + ", but the file holds " + Number(held) +
           (held == 1 ? " record" : " records");
  }
  return Reason(io, io.file);
}

// "userlist: cannot read the user file DATA\USER.QRD (/srv/...): reason",
// and for a size query inside a read, the read that led to it.
std::string FileFailure(const IoError& io) {
  bool shortUserRead = io.role == FileRole::kUserFile && io.file.reason == HostReason::kEndOfFile;
  std::string line = std::string("userlist: cannot ") + VerbOf(io.operation) + " " +
                     Named(io, io.file) + ": " +
                     (shortUserRead ? ShortUserFile(io) + kCheckHint : Reason(io, io.file));
  if (io.shortCount > 0) {
    line += ", after the file ended before " + Range(io.shortPosition, io.shortCount);
  }
  if (!io.listAlone.empty()) {
    line +=
        "; the node file must grow to hold a record for each node. To list the users "
        "without it: userlist --file " +
        io.listAlone;
  }
  return line;
}

std::string ConfigNotFound(const IoError& io) {
  std::string here = CurrentFolder();
  if (here.empty()) here = ".";
  std::string line = "userlist: cannot open the configuration CONFIG.QRD: ";
  if (io.firstTry.reason == HostReason::kNotOrdinaryFile) {
    line += "the CONFIG.QRD in the current folder (" + here +
            ") is not an ordinary file (a folder, a device or a pipe)";
  } else {
    line += "it is not in the current folder (" + here + ")";
  }
  if (!io.korvaSet) return line + ", and KORVA is not set (set KORVA to the BBS's home folder)";
  return line + ", nor where KORVA points: " + Where(io.file) + ": " + Reason(io, io.file);
}

std::string VersionMismatch(const IoError& io) {
  std::string line = "userlist: " + Named(io, io.file);
  if (io.fault == Fault::kConfigSize) {
    line += " is " + std::to_string(io.value) + " bytes; a configuration is " +
            Number(kConfigRecordSize) + " bytes";
  } else {
    line += " is of version " + std::to_string(io.value) + "; this lister needs version " +
            std::to_string(kMinConfigVersion) + " or later";
  }
  return line + " (run the BBS's CONFIG program)";
}

std::string NodeFileMissing(const IoError& io) {
  std::string line =
      "userlist: cannot open " + Named(io, io.firstTry.path.empty() ? io.file : io.firstTry) + ": ";
  if (io.firstTry.path.empty()) return line + Reason(io, io.file);
  return line + Reason(io, io.firstTry) + "; nor " + Where(io.file) + ": " + Reason(io, io.file);
}

std::string DamagedTree(const IoError& io) {
  return "userlist: " + Named(io, io.file) + " is damaged: " + Link(io.link) + " (" +
         ShownOnError(io.link.toName) + ") at byte " + Number(io.position) +
         ", which the walk has listed or is listing already (the BBS's User/Balance rebuilds "
         "the tree)" +
         kCheckHint;
}

std::string OutputFailure(std::uint16_t result) {
  std::string line = "userlist: cannot write standard output: ";
  if (result == kDosShortWrite) return line + "the disk is full";
  if (result == kDosInvalidHandle) {
    return line + "it is closed (start userlist with its output going somewhere)";
  }
  return line + DosResultText(result) + " (DOS error " + Number(result) + ")";
}

// "I/O Error Code = n" and the explanation for 4 and 100, as the record
// files' report ends.
void WriteIoErrorLines(std::uint16_t code) {
  if (code == kDosOk) return;
  ErrorLine("I/O Error Code = " + Number(code));
  if (code == kDosNoHandleLeft) {
    ErrorLine("This error may be due to lack of file handles. Increase the FILES= statement");
    ErrorLine("in your CONFIG.SYS file, reboot your system and try again.");
    ErrorLine("");
  }
  if (code == kDosShortRead) {
    ErrorLine("This error usually indicates that a data file is corrupt. If the error occured");
    ErrorLine("on a message subboard or file area, use the CONFIG program to repair the area.");
    ErrorLine("If it occured on the User or Alias file, run User/Balance. If you cannot");
    ErrorLine("resolve the problem, try restoring the affected files from your last backup.");
    ErrorLine("");
  }
}

void WriteRunTimeErrorLine(std::uint16_t number, const std::string& what) {
  ErrorLine("Runtime error " + Number(number) + " (" + DosResultText(number) + ") on " + what);
}

// The failure lines of the ending in their fixed wording; returns the I/O
// error code they ended with, 0 for none.
std::uint16_t WriteToolLines(const IoError& io) {
  switch (io.fault) {
    case Fault::kNone:
    case Fault::kNoFileGiven:
      return kDosOk;
    case Fault::kNotOpened:
    case Fault::kConfigMissing:
      // A user file given on its own has no configuration to speak of.
      ErrorLine(io.givenFile ? "Could not open the user file " + io.file.path + "."
                             : std::string("Could not open CONFIG File."));
      break;
    case Fault::kConfigSize:
    case Fault::kConfigVersion:
      ErrorLine("Version mismatch -- Please run CONFIG program");
      break;
    case Fault::kFileError:
    case Fault::kRecordTooSmall:
      ErrorLine(std::string(io.operation == FileOperation::kWrite ? "WRITE" : "READ") + " Error " +
                Number(io.dos()) + " on file " + io.file.path);
      break;
    case Fault::kTreeLoop:
      ErrorLine("TREE Error: record " + std::to_string(io.link.from) + " links to record " +
                std::to_string(io.link.to) + ", which the walk has reached before, on file " +
                io.file.path);
      break;
    case Fault::kRunTime:
      WriteIoErrorLines(io.reportedCode);
      WriteRunTimeErrorLine(io.dos(), io.file.path);
      return io.reportedCode;
    case Fault::kOutput:
      WriteRunTimeErrorLine(io.dos(), "standard output");
      return kDosOk;
  }
  WriteIoErrorLines(io.reportedCode);
  return io.reportedCode;
}

}  // namespace

int ExitCodeOf(const IoError& failure) {
  if (failure.fault == Fault::kRunTime || failure.fault == Fault::kOutput) {
    return failure.dos() & 0xFF;
  }
  for (const EndCode& entry : kExitCodes) {
    if (entry.fault == failure.fault) return entry.code;
  }
  return 0;
}

std::string LongWaitNotice(const IoError& holdUp) {
  std::string line = "userlist: waiting for another node to release ";
  if (holdUp.dos() == kDosLockViolation) line += Range(holdUp.position, holdUp.count) + " of ";
  return line + RoleOf(holdUp.role) + " " + holdUp.file.path + Holder(holdUp.file);
}

std::string ExplanationOf(const IoError& failure) {
  switch (failure.fault) {
    case Fault::kNone:
      return "";
    case Fault::kNotOpened:
      return failure.role == FileRole::kNodeFile ? NodeFileMissing(failure) : FileFailure(failure);
    case Fault::kConfigMissing:
      return ConfigNotFound(failure);
    case Fault::kConfigSize:
    case Fault::kConfigVersion:
      return VersionMismatch(failure);
    case Fault::kFileError:
    case Fault::kRunTime:
      return FileFailure(failure);
    case Fault::kRecordTooSmall:
      return "userlist: cannot read " + Named(failure, failure.file) + ": its records are " +
             Number(static_cast<std::uint64_t>(failure.value)) +
             " bytes, smaller than a user record (" + Number(kUserRecordSize) + ")";
    case Fault::kTreeLoop:
      return DamagedTree(failure);
    case Fault::kNoFileGiven:
      return "userlist: --file needs the path of a user file (see userlist --help)";
    case Fault::kOutput:
      return OutputFailure(failure.dos());
  }
  return "";
}

std::string IgnoredArgumentWarning(const std::string& argument) {
  std::string line = "userlist: ignoring " + argument + ": ";
  // Slashes alone are a mistyped option ("///"), not the top folder.
  bool slashes = argument.find_first_not_of('/') == std::string::npos;
  switch (slashes ? PathKind::kNothing : KindOfHostPath(argument)) {
    case PathKind::kFolder:
      return line +
             "it is a folder, not an option; to list the BBS there, run userlist in that "
             "folder or set KORVA=" +
             argument;
    case PathKind::kFile:
      return line + "it is a file, not an option; to list a user file on its own, give --file " +
             argument;
    default:
      break;
  }
  std::vector<std::string> nearest = NearestNames(argument, OptionSpellings());
  if (nearest.empty()) return line + "it is not an option (userlist --help lists them)";
  return line + "it is not an option; the nearest is " + OneOf(nearest) +
         " (userlist --help lists them)";
}

std::string WidthNoticeText(const WidthNotice& widths) {
  if (widths.lines == 0) return "";
  std::string count = widths.lines == 1 ? "1 line is" : Number(widths.lines) + " lines are";
  std::string line = "userlist: " + count + " not " + Number(kFixedLineWidth) +
                     " characters wide, the first that of record " +
                     std::to_string(widths.firstRecord) + " (" + ShownOnError(widths.firstName) +
                     ")";
  if (!widths.columns.empty()) {
    bool one = widths.columns.size() == 1;
    line += ", where " + AllOf(widths.columns) +
            (one ? " does not fit its column" : " do not fit their columns");
  }
  return line +
         "; the columns after it stand elsewhere, and a cut by position (pickcol) takes "
         "wrong values from them. /d or /j keep every value apart.";
}

std::vector<std::string> OptionWarnings(const ListOptions& options) {
  std::vector<std::string> warnings;
  for (const std::string& given : options.badEncodings) {
    warnings.push_back("userlist: ignoring " + given + ": the encodings are " + kEncodingNames +
                       "; the text is shown by the rule (see userlist --help)");
  }
  ListFormat format = FormatOf(options);
  if (options.csv && options.check) {
    warnings.push_back("userlist: ignoring --csv: --check reports as text, or with /j as JSON");
  } else if (options.csv && options.json) {
    warnings.push_back("userlist: ignoring /j: --csv and /j are two formats; this listing is CSV");
  }
  if (format != ListFormat::kCsv) {
    if (options.bom) warnings.push_back("userlist: ignoring --bom: it marks a CSV export (--csv)");
    if (!options.guardFormulas) {
      warnings.push_back("userlist: ignoring --no-formula-guard: it applies to --csv only");
    }
  }
  return warnings;
}

std::string QuotedSettingNotice(const std::string& setting) {
  std::size_t equals = setting.find('=');
  std::string name = setting.substr(0, equals);
  std::string quoted = setting.substr(equals + 1);
  std::string bare = quoted.substr(1, quoted.size() - 2);
  return "userlist: " + name + " is " + quoted + " with its quotes; taken as " + bare +
         " (cmd's set keeps quotes in the value: set " + name + "=" + bare + " needs none)";
}

std::string GuardNoticeText(const RunOutcome& outcome) {
  if (outcome.guarded == 0) return "";
  std::string count =
      outcome.guarded == 1 ? "1 text begins" : Number(outcome.guarded) + " texts begin";
  return "userlist: " + count +
         " with =, +, -, @, a tab or a CR and got a ' before it, so that a spreadsheet does "
         "not run it as a formula; --no-formula-guard writes every text as stored (for a "
         "database)";
}

std::string ScanNoticeText(const RunOutcome& outcome) {
  if (!outcome.scanned || outcome.unused == 0) return "";
  return "userlist: the scan left out " +
         (outcome.unused == 1 ? std::string("1 record") : Number(outcome.unused) + " records") +
         " of all zeros, never used";
}

int ExitCodeOfRun(const RunOutcome& outcome) {
  if (!outcome.failure.ok() || !outcome.checked) return ExitCodeOf(outcome.failure);
  switch (outcome.verdict) {
    case Verdict::kSound:
      return kExitSound;
    case Verdict::kUnreached:
      return kExitUnreached;
    case Verdict::kDamaged:
      return kExitDamaged;
  }
  return kExitDamaged;
}

void ReportOutcome(const RunOutcome& outcome, const WaitClock& clock) {
  if (outcome.failure.ok()) return;
  std::uint16_t code = WriteToolLines(outcome.failure);
  ErrorLine(ExplanationOf(outcome.failure));
  if (code != kDosOk) WaitTicks(outcome.timerMethod, kExplanationWaitTicks, clock);
}
