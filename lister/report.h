// How a run of userlist ends: its exit code from one table, and its messages
// on standard error: the failure lines in their fixed wording, which scripts
// may match, followed by one line that names the file, where it was looked
// for, why it failed, and what to do.
#pragma once

#include <cstddef>

#include "config/config.h"
#include "host/dospath.h"
#include "lister/run.h"
#include "userfile/userfiles.h"

// Room for a message naming two paths of the host's longest.
struct MessageLine {
  char text[3 * kHostPathCapacity] = "";
  std::size_t length = 0;
};

// The exit code of an outcome.
[[nodiscard]] int ExitCodeOf(const RunOutcome& outcome);

// The notice of a read or write that has waited a while for another node.
[[nodiscard]] MessageLine LongWaitNotice(const IoResult& holdUp);

// The line after the failure lines, which says what failed and why.
[[nodiscard]] MessageLine ExplanationOf(const RunOutcome& outcome, const Configuration& config,
                                        const UserFiles& files);

// Writes the outcome's lines to standard error; after an I/O error code it
// waits 4 ticks on the configured clock, as every program of the BBS does.
// A complete listing writes nothing.
void ReportOutcome(const RunOutcome& outcome, const Configuration& config, const UserFiles& files,
                   const WaitClock& clock);
