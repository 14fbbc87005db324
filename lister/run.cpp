// The run of userlist from the configuration to the last line.
#include "lister/run.h"

#include <cstring>
#include <memory>

#include "config/config.h"
#include "host/dospath.h"
#include "host/stdstreams.h"
#include "host/terminal.h"
#include "lister/report.h"
#include "render/checkreport.h"
#include "render/csvline.h"
#include "render/delimitedline.h"
#include "render/fixedline.h"
#include "render/jsonline.h"
#include "render/sqlscript.h"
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

Error OutputFailure(Written written) {
  return Error::Of(OutputFailed{written.dos, written.readerGone, written.readOnly});
}

// The texts of the CSV and the SQL as their output shows them: a file's
// exact UTF-8, or a terminal's form.
CsvText CsvTextFor(TextForm form, CodePage page) {
  return form == TextForm::kExact ? CsvFileText(page) : CsvTextOf(MapOfForm(form, page));
}
SqlText SqlTextFor(TextForm form, CodePage page) {
  return form == TextForm::kExact ? SqlFileText(page) : SqlTextOf(MapOfForm(form, page));
}

// The sink of the format the options choose. JSON Lines are objects and
// nothing else, CSV rows under their header: no legend above them. A scan's
// objects and rows say which record each is; a listing's follow the tree.
std::unique_ptr<RecordSink> MakeSink(const ListOptions& options, Output& output,
                                     RunOutcome& outcome) {
  TextForm form = StandardOutputForm(options.encoding);
  switch (FormatOf(options)) {
    case ListFormat::kSql:
      return std::make_unique<SqlSink>(output, SqlTextFor(form, options.codePage), options.table,
                                       options.columns, options.scan);
    case ListFormat::kCsv:
      return std::make_unique<CsvSink>(output, CsvTextFor(form, options.codePage),
                                       options.guardFormulas, options.columns, options.scan,
                                       options.bom, outcome.guarded);
    case ListFormat::kJson:
      return std::make_unique<JsonSink>(output, options.scan, options.codePage, options.columns);
    case ListFormat::kDelimited:
      return std::make_unique<DelimitedSink>(output, options.dateSeparator, options.legends);
    default:
      return std::make_unique<FixedSink>(output, options.dateSeparator, options.legends,
                                         outcome.widths);
  }
}

// The style of a check's report the options choose.
std::unique_ptr<ReportSink> MakeReportSink(const ListOptions& options, Output& output) {
  if (options.json) return std::make_unique<JsonReportSink>(output);
  return std::make_unique<TextReportSink>(
      output, StandardOutputForm(options.encoding) == TextForm::kLocale);
}

// The report of a check, into the output.
void WriteCheckReport(const CheckReport& report, const ListOptions& options, Output& output,
                      RunOutcome& outcome) {
  if (Written written = MakeReportSink(options, output)->Put(report); !written.ok()) {
    outcome.failure = OutputFailure(written);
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

// The sink's beginning, then the tree root and the walk, or the scan, of
// user files that are open; or their check.
void ListOpenFiles(UserFiles& files, const ListOptions& options, const Waiting& waiting,
                   Output& output, RunOutcome& outcome) {
  if (options.check) return CheckOpenFiles(files, options, waiting, output, outcome);
  std::unique_ptr<RecordSink> sink = MakeSink(options, output, outcome);
  if (Written begun = sink->Begin(); !begun.ok()) {
    outcome.failure = OutputFailure(begun);
    return;
  }
  if (options.scan) {
    outcome.failure = ScanFile(files, waiting, *sink, &outcome.scan);
    outcome.scanned = outcome.failure.ok();
  } else {
    std::int32_t root = 0;
    outcome.failure = ReadTreeRoot(files, &root, waiting);
    if (outcome.failure) return;
    outcome.failure = ListTree(files, root, waiting, *sink, &outcome.listed);
  }
  if (outcome.failure) {
    static_cast<void>(sink->Abandon());  // an output that failed stays failed
    return;
  }
  if (Written ended = sink->End(); !ended.ok()) outcome.failure = OutputFailure(ended);
}

// How the reads and writes wait, before a configuration says on which
// timer: as long as --wait allows.
Waiting ListingWaiting(const ListOptions& options, const WaitHooks& hooks) {
  Waiting waiting;
  waiting.hooks = &hooks;
  if (options.waitSeconds) waiting.longestMs = *options.waitSeconds * 1000u;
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
RunOutcome ListConfiguredBbs(const ListOptions& options, const Waiting& base, Output& output) {
  // The configuration holds the 6,858-byte record; it lives on the heap.
  auto config = std::make_unique<Configuration>();
  RunOutcome outcome;
  // A check and a scan write nothing, not even the node file's growth, and
  // open every file for reading only: a node that lets others only read
  // the files is no hindrance to them.
  const Access access = options.check || options.scan ? Access::kReadOnly : Access::kReadWrite;
  outcome.failure = OpenConfiguration(*config, base, access);
  outcome.timerMethod = ConfigTimerMethod(*config);
  if (outcome.failure.ok()) {
    Waiting waiting = ConfiguredWaiting(*config, base);
    UserFiles files;
    outcome.failure =
        WithDataFolderHint(OpenUserFiles(files, DataFolder(*config), waiting, access), *config);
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

RunOutcome RunListing(const ListOptions& options, Output& output) {
  const WaitHooks hooks = {WriteOutBeforeWait, TellOfLongWait, &output};
  // JSON, CSV, SQL and a check's report are UTF-8 of their own; the other
  // formats are the BBS's text in its code page, shown as the encoding has
  // it.
  ListFormat format = FormatOf(options);
  bool ownText = format == ListFormat::kJson || format == ListFormat::kCsv ||
                 format == ListFormat::kSql || format == ListFormat::kCheckJson ||
                 format == ListFormat::kCheckText;
  UseDosCodePage(options.codePage);
  ShowAs(output, ownText ? TextForm::kExact : StandardOutputForm(options.encoding),
         options.codePage);
  Waiting waiting = ListingWaiting(options, hooks);
  if (options.file) return ListUserFileAlone(options, waiting, output);
  return ListConfiguredBbs(options, waiting, output);
}
