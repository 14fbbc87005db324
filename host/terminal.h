// Which form text takes at this host's terminals: UTF-8 where the locale's
// character set is UTF-8, else the locale's own, with what the locale makes
// of code page 437.
#pragma once

#include "text/forms.h"

// The form of text at a terminal of this host.
[[nodiscard]] TextForm TerminalForm();

// Asks the locale for the form again: the start of a run does (taking the
// standard streams), so that a process that runs the program more than once
// (the fuzz targets) sees each run's own locale.
void TakeTerminalForm();

// The map of a form on this host for texts in a code page: the locale's
// form with the locale's characters.
[[nodiscard]] TextMap MapOfForm(TextForm form, CodePage page = CodePage::k437);
