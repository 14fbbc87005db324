// The JSON Lines export of a user record: one object per line, the 38 column
// names as keys in column order, values with real types, UTF-8, LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "render/sink.h"
#include "render/textline.h"
#include "text/codepages.h"
#include "userfile/schema.h"

// Builds the record's object and its LF into line:
// - texts as strings of their stored characters, decoded from the code page
//   to Unicode, with '"', '\' and control characters escaped;
// - dates as "YYYY-MM-DD" (1900 + the year byte) when they are real calendar
//   dates, else null (all zero bytes included); times as "HH:MM" or null;
// - numbers as integers; flag sets as the letters of the set flags;
//   switches as true or false;
// - codes as the letter or name the fixed-column line shows (without the
//   name's padding), or null for a value outside the table.
// With a record number (--scan), the object's first key is "record".
// Of the columns chosen, in their order; texts in the code page.
struct JsonStyle {
  CodePage page = CodePage::k437;
  const ColumnChoice* columns = &kEveryColumn;
};
void FormatJsonLine(const UserRecord& record, TextLine& line, std::int32_t number = 0,
                    const JsonStyle& style = {});

// A text of the BBS as a JSON string, its quotes included, as the objects
// write their texts, added to the end of out.
void AddJsonString(std::string& out, std::string_view dosText, CodePage page = CodePage::k437);

// A text of the host (a path) as a JSON string: UTF-8 as it is, a byte that
// begins no UTF-8 sequence as its character in the code page, controls
// escaped; added to out, or on its own.
void AddJsonStringOfHostText(std::string& out, std::string_view text,
                             CodePage page = CodePage::k437);
[[nodiscard]] std::string JsonStringOfHostText(std::string_view text,
                                               CodePage page = CodePage::k437);

// The listing as JSON Lines: objects alone, no legend; a scan's with their
// record's number first.
struct JsonSink final : RecordSink {
  JsonSink(Output& output, bool numbered, CodePage page, const ColumnChoice& columns)
      : output(output), numbered(numbered), columns(columns), style{page, &this->columns} {}
  HostError Put(std::int32_t number, const UserRecord& record) override;

  Output& output;
  bool numbered;
  ColumnChoice columns;
  JsonStyle style;
  TextLine line;
};
