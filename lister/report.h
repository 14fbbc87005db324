// What a run of userlist tells besides its data: the notices after a
// listing, the warnings about its arguments, and its ending, whose lines and
// exit code come from the table of endings; a check's verdict has exit
// codes of its own.
#pragma once

#include <string>
#include <vector>

#include "lister/outcome.h"
#include "options/optiontable.h"
#include "recfile/recordfile.h"
#include "recfile/tickwait.h"

// The exit code of a run: its failure's, or a check's verdict.
[[nodiscard]] int ExitCodeOfRun(const RunOutcome& outcome);

// The notice about a path setting whose spaces or quotes were taken off.
[[nodiscard]] std::string CleanedSettingNotice(const PathSettingValue& setting);

// The notice after a CSV export whose formula guard put a "'" before texts;
// empty when it put none.
[[nodiscard]] std::string GuardNoticeText(const RunOutcome& outcome);

// The notices after a scan: the records of all zeros it left out, and the
// records it listed that hold values no user record can hold; empty when
// there were none.
[[nodiscard]] std::vector<std::string> ScanNotices(const RunOutcome& outcome);

// The notice after a listing whose walk listed fewer of the file's users
// than it holds; empty when it listed them all.
[[nodiscard]] std::string ListedNoticeText(const RunOutcome& outcome);

// The notice after a listing whose walk reached records of all zeros: how
// many users it wrote, which records (and the links to them) hold only
// zeros, and whether the format listed them or left them out; empty when it
// reached none.
[[nodiscard]] std::string BlankNoticeText(const RunOutcome& outcome);

// The notice of a read or write that has waited a while for another node.
[[nodiscard]] std::string LongWaitNotice(const HoldUp& holdUp);

// The warning about an argument that is no option and is ignored: what it
// is, and the option nearest to what it may have meant.
[[nodiscard]] std::string IgnoredArgumentWarning(const IgnoredArgument& ignored);

// The notice after a fixed-column listing with lines of another width than
// 342 characters; empty when every line has it.
[[nodiscard]] std::string WidthNoticeText(const WidthNotice& widths, CodePage page);

// Puts the options given into the failure's suggested command, where it
// suggests one in place of the run (userlist --file ...): each as typed,
// its value quoted for the shell, so that the command asks for what the
// user asked for.
void KeepOptionsInRemedy(Error& failure, const std::vector<GivenOption>& given);

// Writes the lines of the outcome's failure to standard error; after an I/O
// error code it waits 4 ticks on the configured clock, as every program of
// the BBS does. A complete listing writes nothing.
void ReportOutcome(const RunOutcome& outcome);
