// The run of userlist from the configuration to the last line.
#include "lister/run.h"

#include <cstring>
#include <memory>

#include "config/config.h"
#include "host/stdstreams.h"
#include "lister/report.h"
#include "render/checkreport.h"
#include "render/csvline.h"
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

void TellOfLongWait(void*, const HoldUp& holdUp) {
  MessageLine(LongWaitNotice(holdUp));
}

// The records' lines in the chosen format, into the output.
struct LineWriter {
  Output& output;
  const ListOptions& options;
  ListFormat format;
  RunOutcome& outcome;
  CsvText csvText;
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
  // A scan's objects and rows say which record each is; a listing's follow
  // the tree.
  std::int32_t numbered = writer.options.scan ? number : 0;
  switch (writer.format) {
    case ListFormat::kCsv: {
      CsvStyle style{&writer.csvText, writer.options.guardFormulas};
      writer.outcome.guarded += FormatCsvLine(record, style, writer.line, numbered);
      break;
    }
    case ListFormat::kJson:
      FormatJsonLine(record, writer.line, numbered);
      break;
    case ListFormat::kDelimited:
      FormatDelimitedLine(record, writer.options.dateSeparator, writer.line);
      break;
    default:
      FormatFixedLine(record, writer.options.dateSeparator, writer.line);
      CountWidth(writer.outcome.widths, number, record, writer.line.length);
      break;
  }
  return OutputBytes(writer.output, writer.line.bytes, writer.line.length);
}

Error OutputFailure(std::uint16_t dos) {
  return Error::Of(OutputFailed{dos});
}

// The legend, once for each "/l", before the first record line.
Error WriteLegends(Output& output, int count) {
  char lines[kLegendLines][kLegendWidth];
  BuildLegend(lines);
  std::uint16_t failed = kDosOk;
  for (int i = 0; i < count && failed == kDosOk; ++i) {
    for (const char* text : lines)
      failed = OutputLine(output, std::string_view(text, kLegendWidth));
  }
  return failed == kDosOk ? Error{} : OutputFailure(failed);
}

// The CSV's header row, after the byte-order mark when asked for.
Error WriteCsvHeader(Output& output, const ListOptions& options) {
  std::string header = (options.bom ? "\xEF\xBB\xBF" : "") + CsvHeader(options.scan);
  std::uint16_t failed = OutputBytes(output, header.data(), header.size());
  return failed == kDosOk ? Error{} : OutputFailure(failed);
}

// The texts of the CSV as its output shows them: a file's exact UTF-8, or
// a terminal's form.
CsvText CsvTextFor(TextForm form) {
  return form == TextForm::kExact ? CsvFileText() : CsvTextOf(MapOfForm(form));
}

// The report of a check, into the output.
void WriteCheckReport(const CheckReport& report, const ListOptions& options, Output& output,
                      RunOutcome& outcome) {
  std::string text = options.json ? CheckReportJson(report) : CheckReportText(report);
  if (std::uint16_t failed = OutputBytes(output, text.data(), text.size())) {
    outcome.failure = OutputFailure(failed);
    return;
  }
  outcome.checked = true;
  outcome.verdict = VerdictOf(report);
}

void CheckOpenFiles(UserFiles& files, const ListOptions& options, const Waiting& waiting,
                    Output& output, RunOutcome& outcome) {
  CheckReport report;
  outcome.failure = CheckUserFile(files, waiting, &report);
  if (outcome.failure) return;
  WriteCheckReport(report, options, output, outcome);
}

// A check of a file that would not open as a user file because it is none
// reports that as its verdict; any other failure stays one.
void ReportOpenFailure(UserFiles& files, const ListOptions& options, Output& output,
                       RunOutcome& outcome) {
  CheckReport report;
  if (!options.check || !ReportForeignFile(outcome.failure, files, &report)) return;
  outcome.failure = Error{};
  WriteCheckReport(report, options, output, outcome);
}

// The legend, then the tree root and the walk, or the scan, of user files
// that are open; or their check.
void ListOpenFiles(UserFiles& files, const ListOptions& options, const Waiting& waiting,
                   Output& output, RunOutcome& outcome) {
  if (options.check) return CheckOpenFiles(files, options, waiting, output, outcome);
  ListFormat format = FormatOf(options);
  // JSON Lines are objects and nothing else, CSV rows under their header: no
  // legend above them.
  if (format == ListFormat::kCsv) {
    outcome.failure = WriteCsvHeader(output, options);
  } else {
    outcome.failure = WriteLegends(output, format == ListFormat::kJson ? 0 : options.legends);
  }
  if (outcome.failure) return;
  LineWriter writer{output, options, format, outcome, {}, {}};
  if (format == ListFormat::kCsv) writer.csvText = CsvTextFor(StandardOutputForm(options.encoding));
  RecordSink sink{PutLine, &writer};
  if (options.scan) {
    outcome.failure = ScanFile(files, waiting, sink, &outcome.scan);
    outcome.scanned = outcome.failure.ok();
    return;
  }
  std::int32_t root = 0;
  outcome.failure = ReadTreeRoot(files, &root, waiting);
  if (outcome.failure) return;
  outcome.failure = ListTree(files, root, waiting, sink, &outcome.listed);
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
  outcome.failure = OpenUserFileAlone(files, *options.file, waiting);
  if (outcome.failure.ok()) {
    ListOpenFiles(files, options, waiting, output, outcome);
  } else {
    ReportOpenFailure(files, options, output, outcome);
  }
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
    outcome.failure =
        WithDataFolderHint(OpenUserFiles(files, DataFolder(*config), waiting), *config);
    if (outcome.failure.ok()) {
      ListOpenFiles(files, options, waiting, output, outcome);
    } else {
      ReportOpenFailure(files, options, output, outcome);
    }
    CloseUserFiles(files);
  }
  outcome.cleanedSettings = CleanedSettings(*config);
  CloseConfiguration(*config);
  return outcome;
}

}  // namespace

RunOutcome RunListing(const ListOptions& options, const WaitClock& clock, Output& output) {
  const WaitHooks hooks = {WriteOutBeforeWait, TellOfLongWait, &output};
  // JSON and CSV are UTF-8 of their own; the other formats are code page 437
  // text, shown as the encoding has it.
  ListFormat format = FormatOf(options);
  bool ownText =
      format == ListFormat::kJson || format == ListFormat::kCsv || format == ListFormat::kCheckJson;
  ShowAs(output, ownText ? TextForm::kExact : StandardOutputForm(options.encoding));
  if (options.file) {
    return ListUserFileAlone(options, ListingWaiting(kTimerDosClock, clock, hooks), output);
  }
  return ListConfiguredBbs(options, clock, hooks, output);
}
