// The exit codes of userlist and the text of every message it writes.
#include "lister/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/dospath.h"
#include "host/environment.h"
#include "host/stdstreams.h"

namespace {

// The exit code of each ending. A run-time error's code is its DOS number.
struct EndCode {
  RunEnd end;
  int code;
};
constexpr EndCode kExitCodes[] = {
    {RunEnd::kListed, 0},       {RunEnd::kVersionMismatch, 1}, {RunEnd::kFileError, 2},
    {RunEnd::kCouldNotOpen, 3}, {RunEnd::kDamagedTree, 4},     {RunEnd::kNoFileGiven, 3},
};

constexpr std::int16_t kExplanationWaitTicks = 4;

void Append(MessageLine& line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(MessageLine& line, const char* format, ...) {
  if (line.length + 1 >= sizeof line.text) return;
  va_list arguments;
  va_start(arguments, format);
  int added =
      std::vsnprintf(line.text + line.length, sizeof line.text - line.length, format, arguments);
  va_end(arguments);
  if (added < 0) return;
  line.length += static_cast<std::size_t>(added);
  if (line.length >= sizeof line.text) line.length = sizeof line.text - 1;
}

void WriteLine(const MessageLine& line) {
  ErrorLine(line.text);
}

void WriteText(const char* text) {
  ErrorLine(text);
}

// The file's name without its folders: USER.QRD of DATA\USER.QRD.
const char* NameOf(const HostFile& file) {
  const char* name = file.path;
  for (const char* at = file.path; *at != '\0'; ++at) {
    if (*at == '\\' || *at == '/' || *at == ':') name = at + 1;
  }
  return name;
}

// "DATA\USER.QRD (/srv/bbs/DATA/USER.QRD)", or the configured path alone when
// it never reached the host.
void AppendWhere(MessageLine& line, const HostFile& file) {
  Append(line, "%s", file.path);
  if (file.hostPath[0] == '\0') return;
  char shown[kHostPathCapacity];
  AbsoluteHostPath(file.hostPath, shown, sizeof shown);
  Append(line, " (%s)", shown);
}

bool IsRelative(const char* dosPath) {
  bool drive = ((dosPath[0] | 0x20) >= 'a' && (dosPath[0] | 0x20) <= 'z') && dosPath[1] == ':';
  return !drive && dosPath[0] != '\\' && dosPath[0] != '/';
}

void AppendDriveReason(MessageLine& line, const HostFile& file) {
  char drive = static_cast<char>(file.path[0] & ~0x20);
  Append(line, "drive %c: has no host folder (set %s%c to the folder that holds it", drive,
         kDriveVariablePrefix, drive);
  char lower[16];
  std::snprintf(lower, sizeof lower, "%s%c", kDriveVariablePrefix, drive | 0x20);
  if (EnvironmentValue(lower) != nullptr)
    Append(line, "; %s is not read, the letter is a capital", lower);
  Append(line, ")");
}

void AppendRange(MessageLine& line, const IoResult& io) {
  Append(line, "bytes %lu-%lu", static_cast<unsigned long>(io.position),
         static_cast<unsigned long>(io.position + io.count - 1u));
}

void AppendWaited(MessageLine& line, const IoResult& io) {
  if (io.waitedMs >= 1000) {
    Append(line, " for %lu s", static_cast<unsigned long>((io.waitedMs + 500) / 1000));
  }
}

// Why the operation failed, in plain words, with the remedy where there is one.
void AppendReason(MessageLine& line, const IoResult& io) {
  const HostFile& file = *io.file;
  switch (file.reason) {
    case HostReason::kDriveNotSet:
      AppendDriveReason(line, file);
      return;
    case HostReason::kFolderMissing:
      Append(line, "no such folder");
      if (IsRelative(file.path)) {
        Append(line,
               " (a relative path is taken from the current folder: run userlist in the folder "
               "it is relative to, or configure a full path)");
      }
      return;
    case HostReason::kNotAFolder:
      Append(line, "a name on the way is a file, not a folder");
      return;
    case HostReason::kFileMissing:
      Append(line, "no such file");
      return;
    case HostReason::kPathTooLong:
      Append(line, "the path is too long");
      return;
    case HostReason::kNotOrdinaryFile:
      Append(line, "not an ordinary file (a folder, a device or a pipe)");
      return;
    case HostReason::kHeldExclusively:
      Append(line, "another program holds it open for itself; try again once it has let go");
      return;
    case HostReason::kNoPermission:
      Append(line, "permission denied to this user");
      return;
    case HostReason::kReadOnly:
      Append(line, "the file or its file system is read-only");
      return;
    case HostReason::kNoHandles:
      Append(line, "too many open files (raise the limit, for example with ulimit -n)");
      return;
    case HostReason::kLocked:
      AppendRange(line, io);
      Append(line, " locked by another program");
      AppendWaited(line, io);
      return;
    case HostReason::kEndOfFile:
      Append(line, "the file ends before ");
      AppendRange(line, io);
      Append(line, "; it is shorter than its header or a link says, and may be damaged");
      return;
    case HostReason::kDiskFull:
      Append(line, "the disk is full");
      return;
    case HostReason::kNotOpen:
      Append(line, "the file is not open");
      return;
    case HostReason::kDevice:
      Append(line, "the device reported an error");
      return;
    case HostReason::kInjected:
      Append(line, "%s (a fault injected by a test)", DosResultText(io.dos));
      return;
    case HostReason::kNone:
    case HostReason::kOther:
      break;
  }
  Append(line, "%s (DOS error %u)", DosResultText(io.dos), static_cast<unsigned>(io.dos));
}

const char* VerbOf(FileOperation operation) {
  switch (operation) {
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

// "userlist: cannot read USER.QRD: DATA\USER.QRD (/srv/...): reason"
void AppendFileFailure(MessageLine& line, const IoResult& io) {
  Append(line, "userlist: cannot %s %s: ", VerbOf(io.operation), NameOf(*io.file));
  AppendWhere(line, *io.file);
  Append(line, ": ");
  AppendReason(line, io);
}

void AppendConfigNotFound(MessageLine& line, const Configuration& config) {
  char here[kHostPathCapacity] = "";
  if (!CurrentFolder(here, sizeof here)) std::snprintf(here, sizeof here, ".");
  Append(line, "userlist: cannot open CONFIG.QRD: it is not in the current folder (%s)", here);
  if (!config.korvaSet) {
    Append(line, ", and KORVA is not set (set KORVA to the BBS's home folder)");
    return;
  }
  IoResult io;
  io.file = &config.configFile;
  io.dos = kDosFileNotFound;
  Append(line, ", nor where KORVA points: ");
  AppendWhere(line, config.configFile);
  Append(line, ": ");
  AppendReason(line, io);
}

void AppendVersionMismatch(MessageLine& line, const Configuration& config) {
  Append(line, "userlist: CONFIG.QRD: ");
  AppendWhere(line, config.configFile);
  if (config.foundSize != kConfigRecordSize) {
    Append(line, " is %lu bytes; a configuration is %d bytes",
           static_cast<unsigned long>(config.foundSize), kConfigRecordSize);
  } else {
    Append(line, " is of version %d; this lister needs version %d or later", ConfigVersion(config),
           kMinConfigVersion);
  }
  Append(line, " (run the BBS's CONFIG program)");
}

void AppendNodeFileMissing(MessageLine& line, const Configuration& config, const IoResult& io) {
  Append(line, "userlist: cannot open NODES.QRD: ");
  if (config.dataNodeFile.path[0] != '\0') {
    IoResult first = io;
    first.file = &config.dataNodeFile;
    AppendWhere(line, config.dataNodeFile);
    Append(line, ": ");
    AppendReason(line, first);
    Append(line, "; nor ");
  }
  AppendWhere(line, *io.file);
  Append(line, ": ");
  AppendReason(line, io);
}

void AppendDamagedTree(MessageLine& line, const RunOutcome& outcome, const UserFiles& files) {
  Append(line, "userlist: USER.QRD: ");
  AppendWhere(line, files.user.file);
  Append(line,
         ": record %ld links to record %ld at byte %lu, which the walk has listed or is "
         "listing already; the tree is damaged (the BBS's User/Balance rebuilds it)",
         static_cast<long>(outcome.from), static_cast<long>(outcome.to),
         static_cast<unsigned long>(RecordPosition(files.user, outcome.to)));
}

void AppendOutputFailure(MessageLine& line, std::uint16_t result) {
  Append(line, "userlist: cannot write standard output: ");
  switch (result) {
    case kDosShortWrite:
      Append(line, "the disk is full");
      break;
    case kDosInvalidHandle:
      Append(line, "it is closed (start userlist with its output going somewhere)");
      break;
    default:
      Append(line, "%s (DOS error %u)", DosResultText(result), static_cast<unsigned>(result));
      break;
  }
}

// "I/O Error Code = n" and the explanation for 4 and 100, as the record
// files' report ends.
void WriteIoErrorLines(std::uint16_t code) {
  if (code == kDosOk) return;
  char line[64];
  std::snprintf(line, sizeof line, "I/O Error Code = %u", static_cast<unsigned>(code));
  WriteText(line);
  if (code == kDosNoHandleLeft) {
    WriteText("This error may be due to lack of file handles. Increase the FILES= statement");
    WriteText("in your CONFIG.SYS file, reboot your system and try again.");
    WriteText("");
  }
  if (code == kDosShortRead) {
    WriteText("This error usually indicates that a data file is corrupt. If the error occured");
    WriteText("on a message subboard or file area, use the CONFIG program to repair the area.");
    WriteText("If it occured on the User or Alias file, run User/Balance. If you cannot");
    WriteText("resolve the problem, try restoring the affected files from your last backup.");
    WriteText("");
  }
}

void WriteFileErrorLine(const IoResult& io) {
  MessageLine line;
  Append(line, "%s Error %u on file %s", io.operation == FileOperation::kWrite ? "WRITE" : "READ",
         static_cast<unsigned>(io.dos), io.file->path);
  WriteLine(line);
}

void WriteRunTimeErrorLine(std::uint16_t number, const char* what) {
  MessageLine line;
  Append(line, "Runtime error %u (%s) on %s", static_cast<unsigned>(number), DosResultText(number),
         what);
  WriteLine(line);
}

// The failure lines of the outcome in their fixed wording;
// returns the I/O error code they ended with, 0 for none.
std::uint16_t WriteToolLines(const RunOutcome& outcome, const UserFiles& files) {
  const IoResult& io = outcome.io;
  switch (outcome.end) {
    case RunEnd::kListed:
      return kDosOk;
    case RunEnd::kCouldNotOpen:
      WriteText("Could not open CONFIG File.");
      WriteIoErrorLines(io.reportedCode);
      return io.reportedCode;
    case RunEnd::kVersionMismatch:
      WriteText("Version mismatch -- Please run CONFIG program");
      return kDosOk;
    case RunEnd::kFileError:
      WriteFileErrorLine(io);
      WriteIoErrorLines(io.reportedCode);
      return io.reportedCode;
    case RunEnd::kDamagedTree: {
      MessageLine line;
      Append(line,
             "TREE Error: record %ld links to record %ld, which the walk has reached before, on "
             "file %s",
             static_cast<long>(outcome.from), static_cast<long>(outcome.to), files.user.file.path);
      WriteLine(line);
      return kDosOk;
    }
    case RunEnd::kNoFileGiven:
      return kDosOk;
    case RunEnd::kRunTimeError:
      WriteIoErrorLines(io.reportedCode);
      if (outcome.stage == Stage::kOutput) {
        WriteRunTimeErrorLine(outcome.output, "standard output");
      } else {
        WriteRunTimeErrorLine(io.dos, io.file->path);
      }
      return io.reportedCode;
  }
  return kDosOk;
}

}  // namespace

int ExitCodeOf(const RunOutcome& outcome) {
  if (outcome.end == RunEnd::kRunTimeError) {
    std::uint16_t number = outcome.stage == Stage::kOutput ? outcome.output : outcome.io.dos;
    return number & 0xFF;
  }
  for (const EndCode& entry : kExitCodes) {
    if (entry.end == outcome.end) return entry.code;
  }
  return 0;
}

MessageLine LongWaitNotice(const IoResult& holdUp) {
  MessageLine line;
  if (holdUp.dos == kDosLockViolation) {
    Append(line, "userlist: waiting for another node to release ");
    AppendRange(line, holdUp);
    Append(line, " of %s", holdUp.file->path);
  } else {
    Append(line, "userlist: waiting for another node to release %s", holdUp.file->path);
  }
  return line;
}

MessageLine ExplanationOf(const RunOutcome& outcome, const Configuration& config,
                          const UserFiles& files) {
  MessageLine line;
  switch (outcome.end) {
    case RunEnd::kListed:
      break;
    case RunEnd::kCouldNotOpen:
      if (outcome.config == ConfigProblem::kNotFound) {
        AppendConfigNotFound(line, config);
      } else if (outcome.config == ConfigProblem::kNoNodeFile) {
        AppendNodeFileMissing(line, config, outcome.io);
      } else {
        AppendFileFailure(line, outcome.io);
      }
      break;
    case RunEnd::kVersionMismatch:
      AppendVersionMismatch(line, config);
      break;
    case RunEnd::kFileError:
      if (outcome.userFiles == UserFilesProblem::kRecordTooSmall) {
        Append(line, "userlist: cannot read USER.QRD: ");
        AppendWhere(line, files.user.file);
        Append(line, ": its records are %u bytes, smaller than a user record (%d)",
               static_cast<unsigned>(files.user.recsize), kUserRecordSize);
      } else {
        AppendFileFailure(line, outcome.io);
      }
      break;
    case RunEnd::kDamagedTree:
      AppendDamagedTree(line, outcome, files);
      break;
    case RunEnd::kNoFileGiven:
      Append(line, "userlist: --file needs the path of a user file (see userlist --help)");
      break;
    case RunEnd::kRunTimeError:
      if (outcome.stage == Stage::kOutput) {
        AppendOutputFailure(line, outcome.output);
      } else {
        AppendFileFailure(line, outcome.io);
      }
      break;
  }
  return line;
}

void ReportOutcome(const RunOutcome& outcome, const Configuration& config, const UserFiles& files,
                   const WaitClock& clock) {
  if (outcome.end == RunEnd::kListed) return;
  std::uint16_t code = WriteToolLines(outcome, files);
  WriteLine(ExplanationOf(outcome, config, files));
  if (code != kDosOk) WaitTicks(outcome.timerMethod, kExplanationWaitTicks, clock);
}
