// The run of userlist from the configuration to the last line.
#include "lister/run.h"

#include <cstring>
#include <memory>

#include "config/config.h"
#include "host/stdstreams.h"
#include "lister/report.h"
#include "lister/walk.h"
#include "render/checkreport.h"
#include "render/delimitedline.h"
#include "render/fixedline.h"
#include "render/jsonline.h"
#include "render/legend.h"
#include "userfile/schema.h"
#include "userfile/userfiles.h"

namespace {

// Before every wait for another node, what has been listed goes out, so that a
// reader of the pipe has it; a long wait is told on standard error.
void WriteOutBeforeWait(void* output) {
  // A failure stays with the output; the walk ends at its next line.
  static_cast<void>(OutputFlush(*static_cast<Output*>(output)));
}

void TellOfLongWait(void*, const IoError& holdUp) {
  ErrorLine(LongWaitNotice(holdUp));
}

// The records' lines in the chosen format, into the output.
struct LineWriter {
  Output& output;
  const ListOptions& options;
  WidthNotice& widths;
  TextLine line;
};

// A fixed-column line of another width than 342 characters is counted, and
// the first is kept for the notice at the end.
void CountWidth(WidthNotice& widths, std::int32_t number, const UserRecord& record,
                std::size_t length) {
  if (length == kFixedLineWidth + 2) return;
  if (widths.lines++ > 0) return;
  widths.firstRecord = number;
  TextView name = ReadText(record, user::name);
  widths.firstName.assign(reinterpret_cast<const char*>(name.chars), name.length);
  for (std::string_view column : ColumnsOutOfPlace(record)) widths.columns.emplace_back(column);
}

std::uint16_t PutLine(void* context, std::int32_t number, const UserRecord& record) {
  LineWriter& writer = *static_cast<LineWriter*>(context);
  if (writer.options.json) {
    // A scan's objects say which record each is; a listing's follow the tree.
    FormatJsonLine(record, writer.line, writer.options.scan ? number : 0);
  } else if (writer.options.delimited) {
    FormatDelimitedLine(record, writer.options.dateSeparator, writer.line);
  } else {
    FormatFixedLine(record, writer.options.dateSeparator, writer.line);
    CountWidth(writer.widths, number, record, writer.line.length);
  }
  return OutputBytes(writer.output, writer.line.bytes, writer.line.length);
}

IoError OutputFailure(std::uint16_t dos) {
  IoError failed;
  failed.fault = Fault::kOutput;
  failed.file.dos = dos;
  return failed;
}

// The legend, once for each "/l", before the first record line.
IoError WriteLegends(Output& output, int count) {
  char lines[kLegendLines][kLegendWidth];
  BuildLegend(lines);
  std::uint16_t failed = kDosOk;
  for (int i = 0; i < count && failed == kDosOk; ++i) {
    for (const char* text : lines)
      failed = OutputLine(output, std::string_view(text, kLegendWidth));
  }
  return failed == kDosOk ? IoError{} : OutputFailure(failed);
}

// The report of a check, into the output.
void CheckOpenFiles(UserFiles& files, const ListOptions& options, const Waiting& waiting,
                    Output& output, RunOutcome& outcome) {
  CheckReport report;
  outcome.failure = CheckUserFile(files, waiting, &report);
  if (!outcome.failure.ok()) return;
  std::string text = options.json ? CheckReportJson(report) : CheckReportText(report);
  if (std::uint16_t failed = OutputBytes(output, text.data(), text.size())) {
    outcome.failure = OutputFailure(failed);
    return;
  }
  outcome.checked = true;
  outcome.verdict = VerdictOf(report);
}

// The legend, then the tree root and the walk, or the scan, of user files
// that are open; or their check.
void ListOpenFiles(UserFiles& files, const ListOptions& options, const Waiting& waiting,
                   Output& output, RunOutcome& outcome) {
  if (options.check) return CheckOpenFiles(files, options, waiting, output, outcome);
  // JSON Lines are objects and nothing else: no legend above them.
  outcome.failure = WriteLegends(output, options.json ? 0 : options.legends);
  if (!outcome.failure.ok()) return;
  LineWriter writer{output, options, outcome.widths, {}};
  RecordSink sink{PutLine, &writer};
  if (options.scan) {
    outcome.failure = ScanUserFile(files, waiting, sink, &outcome.unused);
    outcome.scanned = outcome.failure.ok();
    return;
  }
  std::int32_t root = 0;
  outcome.failure = ReadTreeRoot(files, &root, waiting);
  if (!outcome.failure.ok() || root == 0) return;
  outcome.failure = WalkUserTree(files, root, waiting, sink);
}

Waiting ListingWaiting(std::uint8_t timerMethod, const WaitClock& clock, const WaitHooks& hooks) {
  Waiting waiting;
  waiting.timerMethod = timerMethod;
  waiting.clock = &clock;
  waiting.hooks = &hooks;
  return waiting;
}

// "--file PATH": the user file alone, read-only, its waits on the DOS clock
// as a configuration would have them by default.
RunOutcome ListUserFileAlone(const ListOptions& options, const Waiting& waiting, Output& output) {
  UserFiles files;
  RunOutcome outcome;
  outcome.failure = OpenUserFileAlone(files, options.file, waiting);
  if (outcome.failure.ok()) ListOpenFiles(files, options, waiting, output, outcome);
  CloseUserFiles(files);
  return outcome;
}

// The BBS found through its configuration.
RunOutcome ListConfiguredBbs(const ListOptions& options, const WaitClock& clock,
                             const WaitHooks& hooks, Output& output) {
  // The configuration holds the 6,858-byte record; it lives on the heap.
  auto config = std::make_unique<Configuration>();
  RunOutcome outcome;
  // A check and a scan write nothing, not even the node file's growth.
  bool writes = !options.check && !options.scan;
  outcome.failure = OpenConfiguration(*config, clock, &hooks,
                                      writes ? NodeFile::kOpenedAndGrown : NodeFile::kLeftAlone);
  outcome.timerMethod = ConfigTimerMethod(*config);
  if (outcome.failure.ok()) {
    Waiting waiting = ListingWaiting(outcome.timerMethod, clock, hooks);
    UserFiles files;
    outcome.failure = OpenUserFiles(files, DataFolder(*config), waiting);
    if (outcome.failure.ok()) ListOpenFiles(files, options, waiting, output, outcome);
    CloseUserFiles(files);
  }
  CloseConfiguration(*config);
  return outcome;
}

}  // namespace

RunOutcome RunListing(const ListOptions& options, const WaitClock& clock, Output& output) {
  const WaitHooks hooks = {WriteOutBeforeWait, TellOfLongWait, &output};
  if (options.fileMissing) {
    RunOutcome outcome;
    outcome.failure.fault = Fault::kNoFileGiven;
    return outcome;
  }
  if (options.file != nullptr) {
    return ListUserFileAlone(options, ListingWaiting(kTimerDosClock, clock, hooks), output);
  }
  return ListConfiguredBbs(options, clock, hooks, output);
}
