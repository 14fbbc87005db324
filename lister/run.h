// One run of userlist: the configuration, the user files, the legend and the
// walk, ending in one outcome that says how the run ended and why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "failure/error.h"
#include "host/environment.h"
#include "lister/options.h"
#include "lister/walk.h"
#include "output/output.h"
#include "recfile/tickwait.h"
#include "render/fixedline.h"
#include "userfile/check.h"

struct [[nodiscard]] RunOutcome {
  Error failure;  // none when the listing is complete
  WidthNotice widths;
  bool checked = false;  // a check ran to its end, with this verdict
  Verdict verdict = Verdict::kSound;
  bool scanned = false;  // a scan ran to its end, and this is what it found
  Scanned scan;
  TreeListed listed;          // a walk of the tree ran to its end, and listed this
  std::uint64_t guarded = 0;  // CSV texts that got a "'" against formulas
  // Of the configuration, once read: the clock of the wait after an
  // "I/O Error Code" line.
  std::uint8_t timerMethod = kTimerDosClock;
  // The path settings taken with spaces or quotes off.
  std::vector<PathSettingValue> cleanedSettings;
};

// Lists the user file of the BBS found through the current folder or KORVA,
// or with "--file" the user file given, into output. Every file it opens is
// closed again when the run ends; output is written out before every wait
// for another node, and what it holds at the end is the caller's to flush.
// The text is shown as the encoding chosen has it (at a terminal decoded,
// into a file or pipe exact).
[[nodiscard]] RunOutcome RunListing(const ListOptions& options, const WaitClock& clock,
                                    Output& output);
