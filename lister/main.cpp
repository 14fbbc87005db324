// userlist: lists the BBS user file, one line per user in the order of the
// user tree, as fixed-column report lines, delimited export lines or JSON
// Lines. Here results become messages and the exit code.
#include <string>
#include <string_view>

#include "host/doserror.h"
#include "host/entry.h"
#include "host/environment.h"
#include "host/output.h"
#include "host/stdstreams.h"
#include "lister/options.h"
#include "lister/report.h"
#include "lister/run.h"

namespace {

constexpr std::string_view kUsage[] = {
    "Usage: userlist [/l] [/d] [//] [/j] [--csv [--bom] [--no-formula-guard]] [--scan]",
    "                [--encoding=NAME] [--file PATH]",
    "       userlist --check [/j] [--file PATH]",
    "Lists the user file of a multi-node BBS, one line per user in the order of its tree.",
    "",
    "  /l, /L, --legend      the column legend first, once for each /l",
    "  /d, /D, --delimited   comma-separated lines in the DOS form instead of fixed columns",
    "  //, --slash-dates     dates as 07/04/95 instead of 07-04-95",
    "  /j, /J, --json        JSON Lines in UTF-8, one object per user, instead (no legend)",
    "  --csv                 CSV for spreadsheets and databases instead: a header row, UTF-8,",
    "                        the values of /j; texts that begin with = + - @ get a ' first",
    "  --bom                 the CSV begins with a byte-order mark (for spreadsheets)",
    "  --no-formula-guard    the CSV's texts exactly as stored, no ' (for databases)",
    "  --scan                every record in file order, whatever the links say",
    "  --check               a report of the user file: header, tree, bad links, odd fields;",
    "                        exit code 0 sound, 10 records no link reaches, 11 damaged",
    "  --encoding=NAME       auto (the default), cp437 or utf-8: how the text is written",
    "  --file PATH           the user file PATH alone, read-only, without CONFIG.QRD",
    "                        (--file - reads it from standard input)",
    "  --help, -h, /?        this text",
    "  --version             the name and version",
    "Any other argument is ignored, with a warning on standard error.",
    "",
    "CONFIG.QRD is looked for in the current folder, then in the folder KORVA names.",
#ifdef _WIN32
    "  KORVA                 the BBS's home folder: set KORVA=C:\\BBS in cmd,",
    "                        $env:KORVA = 'C:\\BBS' in PowerShell",
    "  DOSDRIVE_C            a folder for DOS drive C: instead of the drive itself",
    "",
    "At a console the text is shown decoded, control bytes as their PC glyphs.",
    "Into a file or a pipe it is code page 437 with CR LF, byte for byte.",
    "  The DOS bytes at the console:  userlist --encoding=cp437",
    "  Into a file:                   userlist /l > users.txt",
    "  A page at a time:              userlist /l | more   (the DOS bytes)",
    "Messages go to standard error. The manual: userlist.txt beside userlist.exe",
#else
    "  KORVA                 the BBS's home folder",
    "  DOSDRIVE_C            the host folder of DOS drive C: (any letter, as a capital)",
    "",
    "Into a file or a pipe the text is code page 437 with CR LF, byte for byte. At a",
    "terminal it is decoded for the locale, and control bytes show as their PC glyphs",
    "(as ? outside UTF-8), so that no stored byte acts on the terminal.",
    "  The DOS bytes at a terminal:  userlist --encoding=cp437",
    "  Decoded into a pager:         userlist --encoding=utf-8 /l | less -S",
    "Messages go to standard error. The manual: man userlist",
#endif
};

constexpr std::string_view kVersion[] = {"userlist " USERLIST_VERSION};

// Lines with CR LF; returns the first failure of the output.
template <std::size_t Count>
std::uint16_t WriteLines(Output& output, const std::string_view (&lines)[Count]) {
  for (std::string_view line : lines) {
    if (std::uint16_t failed = OutputLine(output, line)) return failed;
  }
  return kDosOk;
}

// The end of a run: what is listed goes out before any message, so that both
// streams read in order where they meet; if it cannot, that failure is the
// one to tell. A reader that went away (with SIGPIPE ignored, or on Windows)
// ends a filter normally: quietly, with exit code 0.
int Finish(RunOutcome outcome, Output& output) {
  std::uint16_t flushed = OutputFlush(output);
  if (output.readerGone) return 0;
  for (const std::string& setting : QuotedPathSettings()) ErrorLine(QuotedSettingNotice(setting));
  if (flushed != kDosOk && outcome.failure.fault != Fault::kOutput) {
    outcome.failure = IoError{};
    outcome.failure.fault = Fault::kOutput;
    outcome.failure.file.dos = flushed;
  }
  // Of lines that reached their reader.
  if (flushed == kDosOk) {
    for (const std::string& notice :
         {ScanNoticeText(outcome), WidthNoticeText(outcome.widths), GuardNoticeText(outcome)}) {
      if (!notice.empty()) ErrorLine(notice);
    }
  }
  ReportOutcome(outcome, kHostWaitClock);
  return ExitCodeOfRun(outcome);
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  if (std::uint16_t taken = TakeStandardStreams()) {
    // Not even a placeholder for a missing standard stream could be had:
    // going on could put the listing into a data file.
    ErrorLine("Runtime error 4 (no file handle left) on standard streams");
    return taken;
  }
  ListOptions options = ParseArguments(argc, argv);
  for (const std::string& argument : options.ignored) ErrorLine(IgnoredArgumentWarning(argument));
  for (const std::string& warning : OptionWarnings(options)) ErrorLine(warning);
  Output output = StandardOutput();
  // The usage or the version open no file.
  if (options.help || options.version) {
    static_cast<void>(options.help ? WriteLines(output, kUsage) : WriteLines(output, kVersion));
    return Finish(RunOutcome{}, output);
  }
  return Finish(RunListing(options, kHostWaitClock, output), output);
}
