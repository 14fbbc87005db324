// The run of userlist from the configuration to the last line.
#include "lister/run.h"

#include <cstring>
#include <memory>

#include "config/config.h"
#include "host/dospath.h"
#include "host/stdstreams.h"
#include "host/terminal.h"
#include "lister/formats.h"
#include "lister/report.h"
#include "lister/select.h"
#include "render/checkreport.h"
#include "render/sink.h"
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

// The sink of the format the options choose, and of a check's report.
std::unique_ptr<RecordSink> MakeSink(const ListOptions& options, Output& output,
                                     RunOutcome& outcome) {
  return FormatRowOf(options.format).makeSink(options, output, outcome);
}
std::unique_ptr<ReportSink> MakeReportSink(const ListOptions& options, Output& output) {
  return FormatRowOf(options.format).makeReportSink(options, output);
}

// The report of a check, into the output.
void WriteCheckReport(const CheckReport& report, const ListOptions& options, Output& output,
                      RunOutcome& outcome) {
  if (HostError written = MakeReportSink(options, output)->Put(report); !written.ok()) {
    outcome.failure = OutputFailure(written);
    return;
  }
  outcome.checked = true;
  outcome.verdict = VerdictOf(report);
}

void CheckOpenFiles(UserFiles& files, const ListOptions& options, const Waiting& waiting,
                    Output& output, RunOutcome& outcome) {
  CheckReport report;
  outcome.failure = CheckUserFile(files, waiting, options.codePage, &report);
  if (outcome.failure) return;
  WriteCheckReport(report, options, output, outcome);
}

// A check of a file that would not open as a user file because it is none
// reports that as its verdict; any other failure stays one.
void ReportOpenFailure(UserFiles& files, const ListOptions& options, Output& output,
                       RunOutcome& outcome) {
  CheckReport report;
  if (options.pass != Pass::kCheck ||
      !ReportForeignFile(outcome.failure, files, options.codePage, &report)) {
    return;
  }
  outcome.failure = Error{};
  WriteCheckReport(report, options, output, outcome);
}

// The sink's beginning, then the tree root and the walk, or the scan, of
// user files that are open; or their check.
void ListOpenFiles(UserFiles& files, const ListOptions& options, const Waiting& waiting,
                   Output& output, RunOutcome& outcome) {
  if (options.pass == Pass::kCheck) {
    return CheckOpenFiles(files, options, waiting, output, outcome);
  }
  std::unique_ptr<RecordSink> format = MakeSink(options, output, outcome);
  std::unique_ptr<UserSelection> selection = SelectionFor(options, *format, output, files, waiting);
  RecordSink* sink = selection ? selection.get() : format.get();
  if (HostError begun = sink->Begin(); !begun.ok()) {
    outcome.failure = OutputFailure(begun);
    return;
  }
  if (options.pass == Pass::kScan) {
    outcome.failure = ScanFile(files, waiting, *sink, &outcome.scan);
    outcome.scanned = outcome.failure.ok();
  } else {
    std::int32_t root = 0;
    outcome.failure = ReadTreeRoot(files, &root, waiting);
    if (outcome.failure) return;
    outcome.failure = ListTree(files, root, waiting, *sink, &outcome.listed);
  }
  if (!outcome.failure && selection) outcome.failure = selection->WriteKept();
  if (outcome.failure) {
    static_cast<void>(sink->Abandon());  // an output that failed stays failed
    return;
  }
  if (HostError ended = sink->End(); !ended.ok()) outcome.failure = OutputFailure(ended);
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
  config->page = options.codePage;
  RunOutcome outcome;
  // A check and a scan write nothing, not even the node file's growth, and
  // open every file for reading only: a node that lets others only read
  // the files is no hindrance to them.
  const Access access = options.pass == Pass::kTree ? Access::kReadWrite : Access::kReadOnly;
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
  bool ownText = options.pass == Pass::kCheck || FormatRowOf(options.format).ownText;
  // The host reads the configured folder names in the page too.
  UseDosCodePage(options.codePage);
  ShowAs(output, ownText ? TextForm::kExact : StandardOutputForm(options.encoding),
         options.codePage);
  Waiting waiting = ListingWaiting(options, hooks);
  RunOutcome outcome = options.file ? ListUserFileAlone(options, waiting, output)
                                    : ListConfiguredBbs(options, waiting, output);
  outcome.page = options.codePage;
  return outcome;
}
