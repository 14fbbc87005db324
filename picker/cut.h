// The cut of one report line: the chosen columns in the order chosen, each
// followed by one space.
#pragma once

#include <cstddef>

#include "picker/columnnames.h"
#include "picker/linereader.h"
#include "picker/utf8line.h"

// The longest output the spans can give for any line, line end excluded: of
// a code page 437 line, and of a UTF-8 line (up to four bytes a character).
std::size_t MaxCutLength(const ColumnSpan* spans, std::size_t count);
std::size_t MaxUtf8CutLength(const ColumnSpan* spans, std::size_t count);

// Room CutLine may use in out beyond the cut it returns.
inline constexpr std::size_t kCutSlack = 16;

// Writes the cut of a code page 437 line (its first kMaxLineLength bytes)
// into out, which holds at least MaxCutLength + kCutSlack bytes, and
// returns its length. A column is cut at the table's positions whatever the
// line holds, as far as the line reaches; one that starts at or after the
// end of the line adds nothing but its space.
std::size_t CutLine(LineView line, const ColumnSpan* spans, std::size_t count, char* out);

// The same of a UTF-8 line, by its characters, into out, which holds at
// least MaxUtf8CutLength + kCutSlack bytes.
std::size_t CutUtf8Line(LineView line, const Utf8Line& characters, const ColumnSpan* spans,
                        std::size_t count, char* out);
