// userlist: lists the BBS user file, one line per user in the order of the
// user tree, as fixed-column report lines or delimited export lines.
#include "host/doserror.h"
#include "host/stdstreams.h"
#include "lister/options.h"
#include "lister/report.h"
#include "lister/run.h"

int main(int argc, char** argv) {
  if (std::uint16_t taken = TakeStandardStreams()) {
    // Not even a placeholder for a missing standard stream could be had:
    // going on could put the listing into a data file.
    ErrorLine("Runtime error 4 (no file handle left) on standard streams");
    return taken;
  }
  ListOptions options = ParseArguments(argc, argv);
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
