// userlist: lists the BBS user file, one line per user in the order of the
// user tree, as fixed-column report lines or delimited export lines.
#include <cstring>

#include "host/doserror.h"
#include "host/stdstreams.h"
#include "lister/options.h"
#include "lister/report.h"
#include "lister/run.h"

namespace {

constexpr const char* kUsage[] = {
    "Usage: userlist [/l] [/d] [//] [/j]",
    "       userlist --file PATH [/l] [/d] [//] [/j]",
    "Lists the user file of a multi-node BBS, one line per user in the order of its tree.",
    "",
    "  /l, /L         the column legend first, once for each /l",
    "  /d, /D         comma-separated lines instead of fixed columns",
    "  //             dates as 07/04/95 instead of 07-04-95",
    "  /j, /J         JSON Lines in UTF-8, one object per user, instead (no legend)",
    "  --file PATH    list the user file PATH alone, read-only, without CONFIG.QRD",
    "  --help, -h, /? this text",
    "  --version      the name and version",
    "",
    "CONFIG.QRD is looked for in the current folder, then in the folder KORVA names.",
    "  KORVA          the BBS's home folder",
    "  DOSDRIVE_C     the host folder of DOS drive C: (any letter, as a capital)",
    "",
    "Output is code page 437 with CR LF:  userlist /l | iconv -f CP437 -t UTF-8 | less -S",
    "Messages go to standard error. The manual: man userlist",
};

void WriteLines(const char* const* lines, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    char line[128];
    std::size_t length = std::strlen(lines[i]);
    std::memcpy(line, lines[i], length);
    std::memcpy(line + length, "\r\n", 2);
    OutputBytes(line, length + 2);
  }
}

// The usage or the version, without opening any file.
int WriteAbout(const ListOptions& options) {
  if (options.help) {
    WriteLines(kUsage, sizeof kUsage / sizeof kUsage[0]);
  } else {
    const char* version[] = {"userlist " USERLIST_VERSION};
    WriteLines(version, 1);
  }
  if (std::uint16_t written = OutputFlush()) {
    RunOutcome outcome = OutputFailed(written, 0);
    ReportOutcome(outcome, Configuration{}, UserFiles{}, kHostWaitClock);
    return ExitCodeOf(outcome);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::uint16_t taken = TakeStandardStreams()) {
    // Not even a placeholder for a missing standard stream could be had:
    // going on could put the listing into a data file.
    ErrorLine("Runtime error 4 (no file handle left) on standard streams");
    return taken;
  }
  ListOptions options = ParseArguments(argc, argv);
  if (options.help || options.version) return WriteAbout(options);
  // The run's files, which its outcome points at until it has been told.
  static Configuration config;
  static UserFiles files;
  RunOutcome outcome = RunListing(config, files, options, kHostWaitClock);
  // What is listed goes out before any message, so that both streams read in
  // order where they meet; if it cannot, that failure is the one to tell.
  if (std::uint16_t flushed = OutputFlush(); flushed != kDosOk && outcome.stage != Stage::kOutput) {
    outcome = OutputFailed(flushed, outcome.timerMethod);
  }
  ReportOutcome(outcome, config, files, kHostWaitClock);
  return ExitCodeOf(outcome);
}
