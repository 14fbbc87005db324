// One run of userlist: the configuration, the user files, the legend and the
// walk, ending in one outcome that says how the run ended and why.
#pragma once

#include "lister/options.h"
#include "lister/outcome.h"
#include "output/output.h"
#include "recfile/tickwait.h"

// Lists the user file of the BBS found through the current folder or KORVA,
// or with "--file" the user file given, into output. Every file it opens is
// closed again when the run ends; output is written out before every wait
// for another node, and what it holds at the end is the caller's to flush.
// The text is shown as the encoding chosen has it (at a terminal decoded,
// into a file or pipe exact).
[[nodiscard]] RunOutcome RunListing(const ListOptions& options, Output& output);
