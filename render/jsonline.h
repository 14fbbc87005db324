// The JSON Lines export of a user record: one object per line, the 38 column
// names as keys in column order, values with real types, UTF-8, LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "render/sink.h"
#include "render/textline.h"
#include "userfile/userrecord.h"

// Builds the record's object and its LF into line:
// - texts as strings of their stored characters, code page 437 decoded to
//   Unicode, with '"', '\' and control characters escaped;
// - dates as "YYYY-MM-DD" (1900 + the year byte) when they are real calendar
//   dates, else null (all zero bytes included); times as "HH:MM" or null;
// - numbers as integers; flag sets as the letters of the set flags;
//   switches as true or false;
// - codes as the letter or name the fixed-column line shows (without the
//   name's padding), or null for a value outside the table.
// With a record number (--scan), the object's first key is "record".
void FormatJsonLine(const UserRecord& record, TextLine& line, std::int32_t number = 0);

// A text of code page 437 as a JSON string, its quotes included, as the
// objects write their texts.
[[nodiscard]] std::string JsonString(std::string_view cp437);

// A text of the host (a path) as a JSON string: UTF-8 as it is, a byte that
// begins no UTF-8 sequence as its code page 437 character, controls escaped.
[[nodiscard]] std::string JsonStringOfHostText(std::string_view text);

// The listing as JSON Lines: objects alone, no legend; a scan's with their
// record's number first.
struct JsonSink final : RecordSink {
  JsonSink(Output& output, bool numbered) : output(output), numbered(numbered) {}
  Written Put(std::int32_t number, const UserRecord& record) override;

  Output& output;
  bool numbered;
  TextLine line;
};
