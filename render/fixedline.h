// The fixed-column report line of a user record: the 38 columns at the
// places of the column table, 342 characters and CR LF while every value is
// in range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/sink.h"
#include "render/textline.h"
#include "userfile/userrecord.h"

// Builds the whole line of a record, CR LF included, into line, with dates
// written with the separator. Columns keep their places while every value is
// in range; a value out of range is written whole and moves the rest of the
// line.
void FormatFixedLine(const UserRecord& record, char separator, TextLine& line);

// The names of the columns whose values do not fit their place in the
// record's line (a number too long, a code outside its table), in order.
[[nodiscard]] std::vector<std::string_view> ColumnsOutOfPlace(const UserRecord& record);

// Fixed-column lines that are not 342 characters wide: a value too long
// for its column, or a code outside its table, moves every later column.
struct WidthNotice {
  std::size_t lines = 0;             // how many
  std::int32_t firstRecord = 0;      // the first one's record
  std::string firstName;             // and its user's name, as stored
  std::vector<std::string> columns;  // and the columns that moved it
};

// The listing in fixed-column lines, under the legend when asked for, each
// line of another width counted for the notice at the end.
struct FixedSink final : RecordSink {
  FixedSink(Output& output, char separator, int legends, WidthNotice& widths)
      : output(output), separator(separator), legends(legends), widths(widths) {}
  HostError Begin() override;
  HostError Put(std::int32_t number, const UserRecord& record) override;
  bool ListsBlankRecords() const override { return true; }

  Output& output;
  char separator;
  int legends;
  WidthNotice& widths;
  TextLine line;
};
