// The exit codes of userlist and the text of every message it writes.
#include "lister/report.h"

#include "config/config.h"
#include "host/dospath.h"
#include "host/environment.h"
#include "host/stdstreams.h"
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

std::string Number(std::uint64_t value) {
  return std::to_string(value);
}

// The file's name without its folders: USER.QRD of DATA\USER.QRD.
std::string NameOf(const FileAttempt& file) {
  std::size_t cut = file.path.find_last_of("\\/:");
  return cut == std::string::npos ? file.path : file.path.substr(cut + 1);
}

// "DATA\USER.QRD (/srv/bbs/DATA/USER.QRD)", or the configured path alone when
// it never reached the host.
std::string Where(const FileAttempt& file) {
  if (file.hostPath.empty()) return file.path;
  return file.path + " (" + AbsoluteHostPath(file.hostPath) + ")";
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

// Why a call on a file failed, in plain words, with the remedy where there
// is one.
std::string Reason(const IoError& io, const FileAttempt& file) {
  switch (file.reason) {
    case HostReason::kDriveNotSet:
      return DriveReason(file);
    case HostReason::kFolderMissing:
      if (!IsRelative(file.path)) return "no such folder";
      return "no such folder (a relative path is taken from the current folder: run userlist in "
             "the folder it is relative to, or configure a full path)";
    case HostReason::kNotAFolder:
      return "a name on the way is a file, not a folder";
    case HostReason::kFileMissing:
      return "no such file";
    case HostReason::kPathTooLong:
      return "the path is too long";
    case HostReason::kNotOrdinaryFile:
      return "not an ordinary file (a folder, a device or a pipe)";
    case HostReason::kHeldExclusively:
      return "another program holds it open for itself; try again once it has let go";
    case HostReason::kNoPermission:
      return "permission denied to this user";
    case HostReason::kReadOnly:
      return "the file or its file system is read-only";
    case HostReason::kNoHandles:
      return "too many open files (raise the limit, for example with ulimit -n)";
    case HostReason::kLocked:
      return Range(io.position, io.count) + " locked by another program" + Waited(io.waitedMs);
    case HostReason::kEndOfFile:
      return "the file ends before " + Range(io.position, io.count) +
             "; it is shorter than its header or a link says, and may be damaged";
    case HostReason::kDiskFull:
      return "the disk is full";
    case HostReason::kNotOpen:
      return "the file is not open";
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

// "userlist: cannot read USER.QRD: DATA\USER.QRD (/srv/...): reason", and
// for a size query inside a read, the read that led to it.
std::string FileFailure(const IoError& io) {
  std::string line = std::string("userlist: cannot ") + VerbOf(io.operation) + " " +
                     NameOf(io.file) + ": " + Where(io.file) + ": " + Reason(io, io.file);
  if (io.shortCount > 0) {
    line += ", after the file ended before " + Range(io.shortPosition, io.shortCount);
  }
  return line;
}

std::string ConfigNotFound(const IoError& io) {
  std::string here = CurrentFolder();
  std::string line = "userlist: cannot open CONFIG.QRD: it is not in the current folder (" +
                     (here.empty() ? std::string(".") : here) + ")";
  if (!io.korvaSet) return line + ", and KORVA is not set (set KORVA to the BBS's home folder)";
  return line + ", nor where KORVA points: " + Where(io.file) + ": " + Reason(io, io.file);
}

std::string VersionMismatch(const IoError& io) {
  std::string line = "userlist: CONFIG.QRD: " + Where(io.file);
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
  std::string line = "userlist: cannot open NODES.QRD: ";
  if (!io.firstTry.path.empty()) {
    line += Where(io.firstTry) + ": " + Reason(io, io.firstTry) + "; nor ";
  }
  return line + Where(io.file) + ": " + Reason(io, io.file);
}

std::string DamagedTree(const IoError& io) {
  return "userlist: USER.QRD: " + Where(io.file) + ": record " + std::to_string(io.from) +
         " links to record " + std::to_string(io.to) + " at byte " + Number(io.position) +
         ", which the walk has listed or is listing already; the tree is damaged (the BBS's "
         "User/Balance rebuilds it)";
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
      ErrorLine("Could not open CONFIG File.");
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
      ErrorLine("TREE Error: record " + std::to_string(io.from) + " links to record " +
                std::to_string(io.to) + ", which the walk has reached before, on file " +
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
  if (holdUp.dos() == kDosLockViolation) {
    return line + Range(holdUp.position, holdUp.count) + " of " + holdUp.file.path;
  }
  return line + holdUp.file.path;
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
      return "userlist: cannot read USER.QRD: " + Where(failure.file) + ": its records are " +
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

void ReportOutcome(const RunOutcome& outcome, const WaitClock& clock) {
  if (outcome.failure.ok()) return;
  std::uint16_t code = WriteToolLines(outcome.failure);
  ErrorLine(ExplanationOf(outcome.failure));
  if (code != kDosOk) WaitTicks(outcome.timerMethod, kExplanationWaitTicks, clock);
}
