// How a run of userlist ended and why: what its report, its notices and its
// exit code are made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "failure/error.h"
#include "host/environment.h"
#include "lister/walk.h"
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
  // The code page of the BBS's texts, which the messages quote.
  CodePage page = CodePage::k437;
  // The path settings taken with spaces or quotes off.
  std::vector<PathSettingValue> cleanedSettings;
};
