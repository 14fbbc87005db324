// Text between the encodings a host meets: the DOS code page of the BBS
// (437 unless it used another), UTF-8 (the host text of these programs on
// every host) and UTF-16 (what the Windows API takes and gives).
#pragma once

#include <string>
#include <string_view>

#include "text/codepages.h"

// A DOS text as UTF-8, each byte the character it stands for in the code
// page (control bytes as themselves).
[[nodiscard]] std::string Utf8OfDosText(std::string_view text, CodePage page = CodePage::k437);
// The same added to the end of out.
void AddUtf8OfDosText(std::string& out, std::string_view text, CodePage page = CodePage::k437);

// A DOS text as the program's own words quote it (a user's name in a report
// or a message): UTF-8, each byte as it shows on a PC's screen, so that a
// control byte (an escape, a bell, a line end, a NUL) is a visible symbol
// and acts on no terminal, in a file as at a terminal.
[[nodiscard]] std::string Utf8GlyphsOfDosText(std::string_view text,
                                              CodePage page = CodePage::k437);
// The same added to the end of out.
void AddUtf8GlyphsOfDosText(std::string& out, std::string_view text,
                            CodePage page = CodePage::k437);

// Host text (a path, an argument) as valid UTF-8: its UTF-8 sequences as
// they are, and each byte that begins none as the character it is in the
// code page, so that a configured DOS path among UTF-8 shows as the BBS
// shows it and nothing is decoded twice.
[[nodiscard]] std::string Utf8OfHostText(std::string_view text, CodePage page = CodePage::k437);

// UTF-8 as UTF-16. A byte that begins no valid sequence is taken as the
// character it is in the code page, so that a stored text among UTF-8 (a
// user's name in a message) still shows as the BBS shows it.
[[nodiscard]] std::u16string Utf16OfText(std::string_view text, CodePage page = CodePage::k437);

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
[[nodiscard]] std::string Utf8OfUtf16(std::u16string_view text);

// The length of the valid UTF-8 sequence at the start of text, 0 if none
// begins there.
[[nodiscard]] std::size_t Utf8SequenceLength(std::string_view text);
