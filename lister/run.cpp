// The run of userlist from the configuration to the last line.
#include "lister/run.h"

#include <cstring>

#include "host/stdstreams.h"
#include "lister/report.h"
#include "lister/walk.h"
#include "render/legend.h"

namespace {

// Before every wait for another node, what has been listed goes out, so that a
// reader of the pipe has it; a long wait is told on standard error.
void WriteOutBeforeWait(void*) {
  if (OutputFlush() != kDosOk) {
    // The failure stays with standard output; the walk ends at its next line.
  }
}

void TellOfLongWait(void*, const IoResult& holdUp) {
  ErrorLine(LongWaitNotice(holdUp).text);
}

const WaitHooks kListingHooks = {WriteOutBeforeWait, TellOfLongWait, nullptr};

RunOutcome Outcome(RunEnd end, Stage stage, const IoResult& io = IoResult{}) {
  RunOutcome outcome;
  outcome.end = end;
  outcome.stage = stage;
  outcome.io = io;
  return outcome;
}

// A failed read or write is the file error report; a failed size query, which
// must not fail, a run-time error.
RunEnd EndOf(const IoResult& io) {
  return io.operation == FileOperation::kSize ? RunEnd::kRunTimeError : RunEnd::kFileError;
}

RunOutcome FromConfiguration(const ConfigResult& result) {
  switch (result.problem) {
    case ConfigProblem::kNone:
      break;
    case ConfigProblem::kNotFound:
    case ConfigProblem::kNotOpened:
      return Outcome(RunEnd::kCouldNotOpen, Stage::kConfig, result.io);
    case ConfigProblem::kNoNodeFile:
      return Outcome(RunEnd::kCouldNotOpen, Stage::kNodeFile, result.io);
    case ConfigProblem::kWrongSize:
    case ConfigProblem::kOldVersion:
      return Outcome(RunEnd::kVersionMismatch, Stage::kConfig);
    case ConfigProblem::kNotRead:
      return Outcome(RunEnd::kRunTimeError, Stage::kConfig, result.io);
    case ConfigProblem::kNodeFileIo:
    case ConfigProblem::kNodeFileSize:
      return Outcome(EndOf(result.io), Stage::kNodeFile, result.io);
  }
  return RunOutcome{};
}

RunOutcome FromUserFiles(const UserFilesResult& result) {
  if (result.problem == UserFilesProblem::kNotOpened) {
    return Outcome(RunEnd::kCouldNotOpen, Stage::kUserFiles, result.io);
  }
  return Outcome(EndOf(result.io), Stage::kUserFiles, result.io);
}

RunOutcome FromWalk(const WalkResult& result) {
  switch (result.end) {
    case WalkEnd::kListed:
      break;
    case WalkEnd::kIo:
      return Outcome(EndOf(result.io), Stage::kWalk, result.io);
    case WalkEnd::kLinkReached: {
      RunOutcome outcome = Outcome(RunEnd::kDamagedTree, Stage::kWalk);
      outcome.from = result.from;
      outcome.to = result.to;
      return outcome;
    }
    case WalkEnd::kOutput:
      return OutputFailed(result.output, kTimerDosClock);
  }
  return RunOutcome{};
}

// The legend, once for each "/l", before the first record line.
std::uint16_t WriteLegends(int count) {
  char lines[kLegendLines][kLegendWidth];
  BuildLegend(lines);
  char line[kLegendWidth + 2];
  for (int i = 0; i < count; ++i) {
    for (const char* text : lines) {
      std::memcpy(line, text, kLegendWidth);
      std::memcpy(line + kLegendWidth, "\r\n", 2);
      OutputBytes(line, sizeof line);
    }
  }
  return OutputResult();
}

// The legend, the tree root and the walk of user files that are open.
RunOutcome ListOpenFiles(UserFiles& files, const ListOptions& options, const Waiting& waiting) {
  // JSON Lines are objects and nothing else: no legend above them.
  if (std::uint16_t written = WriteLegends(options.json ? 0 : options.legends)) {
    return OutputFailed(written, waiting.timerMethod);
  }
  std::int32_t root = 0;
  if (IoResult read = ReadTreeRoot(files, &root, waiting); !read.ok()) {
    return Outcome(EndOf(read), Stage::kUserFiles, read);
  }
  if (root == 0) return RunOutcome{};
  return FromWalk(WalkUserTree(files, root, options, waiting));
}

RunOutcome OpenedOrNot(const UserFilesResult& opened) {
  RunOutcome outcome = FromUserFiles(opened);
  outcome.userFiles = opened.problem;
  return outcome;
}

RunOutcome ListUserFiles(Configuration& config, UserFiles& files, const ListOptions& options,
                         const Waiting& waiting) {
  char directory[configfield::datadir.max + 1];
  DataDirectory(config, directory, sizeof directory);
  if (UserFilesResult opened = OpenUserFiles(files, directory, waiting); !opened.ok()) {
    return OpenedOrNot(opened);
  }
  return ListOpenFiles(files, options, waiting);
}

// "--file PATH": the user file alone, read-only, its waits on the DOS clock
// as a configuration would have them by default.
RunOutcome ListUserFileAlone(UserFiles& files, const ListOptions& options, const WaitClock& clock) {
  Waiting waiting;
  waiting.timerMethod = kTimerDosClock;
  waiting.clock = &clock;
  waiting.hooks = &kListingHooks;
  if (UserFilesResult opened = OpenUserFileAlone(files, options.file, waiting); !opened.ok()) {
    return OpenedOrNot(opened);
  }
  return ListOpenFiles(files, options, waiting);
}

}  // namespace

RunOutcome RunListing(Configuration& config, UserFiles& files, const ListOptions& options,
                      const WaitClock& clock) {
  RunOutcome outcome;
  if (options.fileMissing) {
    outcome = Outcome(RunEnd::kNoFileGiven, Stage::kUserFiles);
  } else if (options.file != nullptr) {
    outcome = ListUserFileAlone(files, options, clock);
  } else if (ConfigResult opened = OpenConfiguration(config, clock, &kListingHooks); !opened.ok()) {
    outcome = FromConfiguration(opened);
    outcome.config = opened.problem;
  } else {
    outcome =
        ListUserFiles(config, files, options, ConfiguredWaiting(config, clock, &kListingHooks));
  }
  outcome.timerMethod = ConfigTimerMethod(config);
  CloseUserFiles(files);
  CloseConfiguration(config);
  return outcome;
}

RunOutcome OutputFailed(std::uint16_t result, std::uint8_t timerMethod) {
  RunOutcome outcome = Outcome(RunEnd::kRunTimeError, Stage::kOutput);
  outcome.output = result;
  outcome.timerMethod = timerMethod;
  return outcome;
}
