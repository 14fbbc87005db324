// userlist: lists the BBS user file, one line per user in the order of the
// user tree, as fixed-column report lines, delimited export lines or JSON
// Lines. Here results become messages and the exit code.
#include <string>
#include <string_view>
#include <vector>

#include "endings/endings.h"
#include "host/doserror.h"
#include "host/entry.h"
#include "host/environment.h"
#include "host/stdstreams.h"
#include "host/system.h"
#include "lister/options.h"
#include "lister/report.h"
#include "lister/run.h"
#include "output/output.h"

namespace {

// The usage: the synopsis, the table's option lines, then the words on
// settings and text.
constexpr std::string_view kWhat[] = {
    "Lists the user file of a multi-node BBS, one line per user in its tree's order.",
    "",
};
constexpr std::string_view kAfterOptions[] = {
    "Every --option is also /option, in any case: /check, /csv, /file PATH, and a",
    "value goes after = or :, or as the next argument: /table:members.",
    "Any other argument is ignored, with a warning on standard error; a mistyped",
    "option (--cvs, /chekc, -j) is refused with exit code 64 before a file opens.",
    "",
    "CONFIG.QRD is looked for in the current folder, then in the folder KORVA names.",
};

// How settings are made and text is seen on the host.
constexpr std::string_view kWindowsNotes[] = {
    "  KORVA                 the BBS's home folder: set KORVA=C:\\BBS in cmd,",
    "                        $env:KORVA = 'C:\\BBS' in PowerShell",
    "  DOSDRIVE_C            a folder for DOS drive C: instead of the drive itself",
    "",
    "At a console the text is shown decoded, control bytes as their PC glyphs.",
    "Into a file or a pipe it is the BBS's own bytes with CR LF, byte for byte.",
    "  The DOS bytes at the console:  userlist --encoding=cp437",
    "  Into a file:                   userlist /l > users.txt",
    "  A page at a time:              userlist /l | more   (the DOS bytes)",
    "PowerShell 5.1 writes > as UTF-16 and changes what one program pipes into",
    "another; let cmd keep the bytes (PowerShell 7.4 and later keep them anyway):",
    "  Into a file:        cmd /c \"userlist /l > users.txt\"",
    "  UTF-8 for Notepad:  cmd /c \"userlist --encoding=utf-8 /l > users.txt\"",
    "Messages go to standard error. The manual: userlist.txt beside userlist.exe",
};
constexpr std::string_view kPosixNotes[] = {
    "  KORVA                 the BBS's home folder",
    "  DOSDRIVE_C            the host folder of DOS drive C: (any capital letter)",
    "",
    "Into a file or a pipe the text is the BBS's own bytes with CR LF, byte for",
    "byte. At a terminal it is decoded for the locale, and control bytes show as",
    "their PC glyphs (as ? outside UTF-8), so that no stored byte acts on the",
    "terminal.",
    "  The DOS bytes at a terminal:  userlist --encoding=cp437",
    "  Decoded into a pager:         userlist --encoding=utf-8 /l | less -S",
    "Messages go to standard error. The manual: man userlist",
};

constexpr std::string_view kVersion[] = {"userlist " USERLIST_VERSION};

// Lines with CR LF; a failure is kept by the output and told when it is
// written out.
template <typename Lines>
void WriteLines(Output& output, const Lines& lines) {
  for (std::string_view line : lines) {
    if (!OutputLine(output, line).ok()) return;
  }
}

void WriteUsage(Output& output) {
  // Made once a process: one that runs the program again and again (the
  // fuzz target) asks for it at each run.
  static const std::vector<std::string> synopsis = synopsis::TextLines("userlist", ListSynopsis());
  static const std::vector<std::string> options = OptionUsage(ListOptionTable());
  WriteLines(output, synopsis);
  WriteLines(output, kWhat);
  WriteLines(output, options);
  WriteLines(output, kAfterOptions);
  if constexpr (kHostSystem == HostSystem::kWindows) {
    WriteLines(output, kWindowsNotes);
  } else {
    WriteLines(output, kPosixNotes);
  }
}

// The end of a run: what is listed goes out before any message, so that both
// streams read in order where they meet; if it cannot, that failure is the
// one to tell. A reader that went away (with SIGPIPE ignored, or on Windows)
// ends a filter normally: quietly, with exit code 0.
int Finish(RunOutcome outcome, Output& output) {
  HostError flushed = OutputFlush(output);
  const OutputFailed* failed = outcome.failure.As<OutputFailed>();
  if (flushed.reason == HostReason::kReaderGone || (failed != nullptr && failed->readerGone)) {
    return 0;
  }
  for (const PathSettingValue& setting : outcome.cleanedSettings) {
    MessageLine(CleanedSettingNotice(setting));
  }
  if (!flushed.ok() && failed == nullptr) {
    outcome.failure = OutputFailure(flushed);
  }
  // Of lines that reached their reader.
  if (flushed.ok()) {
    std::vector<std::string> notices = ScanNotices(outcome);
    for (std::string notice :
         {ListedNoticeText(outcome), BlankNoticeText(outcome),
          WidthNoticeText(outcome.widths, outcome.page), GuardNoticeText(outcome)}) {
      notices.push_back(std::move(notice));
    }
    for (const std::string& notice : notices) {
      if (!notice.empty()) MessageLine(notice);
    }
  }
  ReportOutcome(outcome);
  return ExitCodeOfRun(outcome);
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  if (HostError taken = TakeStandardStreams(); !taken.ok()) {
    Error untaken = Error::Of(StreamsUntaken{"userlist", taken.dos});
    WriteEnding(EndingOf(untaken));
    return ExitCodeOf(untaken);
  }
  ParsedArguments<ListOptions> parsed = ParseArguments(argc, argv);
  // A request refused opens no file.
  if (parsed.refused) {
    WriteEnding(EndingOf(parsed.refused));
    return ExitCodeOf(parsed.refused);
  }
  for (const IgnoredArgument& ignored : parsed.others) MessageLine(IgnoredArgumentWarning(ignored));
  for (const std::string& warning : parsed.idle) MessageLine(warning);
  const ListOptions& options = parsed.settings;
  Output output = StandardOutput();
  // The usage or the version open no file.
  if (options.help || options.version) {
    if (options.help) {
      WriteUsage(output);
    } else {
      WriteLines(output, kVersion);
    }
    return Finish(RunOutcome{}, output);
  }
  RunOutcome outcome = RunListing(options, output);
  KeepOptionsInRemedy(outcome.failure, parsed.given);
  return Finish(std::move(outcome), output);
}
