// The JSON Lines export of a user record: one object per line, the 38 column
// names as keys in column order, values with real types, UTF-8, LF.
#pragma once

#include <cstddef>

#include "lister/userrecord.h"

// Room for the longest object any record can give: every text full of bytes
// that take six characters escaped (the format checks its own sum).
inline constexpr std::size_t kJsonLineCapacity = 2048;

struct JsonLine {
  std::size_t length = 0;
  char bytes[kJsonLineCapacity];
};

// Builds the record's object and its LF into line:
// - texts as strings of their stored characters, code page 437 decoded to
//   Unicode, with '"', '\' and control characters escaped;
// - dates as "YYYY-MM-DD" (1900 + the year byte) when they are real calendar
//   dates, else null (all zero bytes included); lasttime as "HH:MM" or null;
// - numbers as integers; pref and attrib as the letters of the set flags;
//   nosubprompt and nomsgprompt as true or false;
// - code fields as the letter or name the fixed-column line shows (without
//   the name's padding), or null for a value outside the table.
void FormatJsonLine(const UserRecord& record, JsonLine& line);
