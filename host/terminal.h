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

// The program's own UTF-8 text (a message, a check's report) at a terminal
// whose locale is not UTF-8: each character in the locale's character set,
// and a control, a character the locale lacks or a byte that begins no
// UTF-8 as "?", so that no byte of it is a control there either (UTF-8's
// continuation bytes are C1 controls to a terminal of 8-bit characters).
// With lineEnds, CR LF and LF stay, as the ends of lines.
[[nodiscard]] std::string TextInLocale(std::string_view text, bool lineEnds);
