// The two line formats of a user record written out plainly, from the record
// layout and the line rules alone, so that the end-to-end tests compare the
// program's output with something the program's own formatter did not make.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "userfile/userrecord.h"

// The columns of the fixed line as the tests know them: name, 1-based start
// and width on a line whose values are all in range.
struct OracleColumn {
  const char* name;
  int start;
  int width;
};
extern const OracleColumn kOracleColumns[38];

// Where a column stands among the line's 38, by its name; -1 for a name of
// no column.
int OracleColumnIndex(std::string_view column);

// Where the field a column shows starts in the record (for a text, its
// length byte), by the column's name; -1 for a name of no column. The tree's
// links, which no line shows, are the 32-bit numbers at kOracleLeftOffset and
// kOracleRightOffset.
int OracleOffset(std::string_view column);
constexpr int kOracleLeftOffset = 1;
constexpr int kOracleRightOffset = 5;

// What a column of the record's fixed line holds, width characters.
std::string OracleColumnText(const UserRecord& record, const OracleColumn& column,
                             char separator = '-');

// One line, CR LF included.
std::string OracleFixedLine(const UserRecord& record, char separator = '-');
std::string OracleDelimitedLine(const UserRecord& record, char separator = '-');

// The lines of the records in the given order.
std::string FixedListing(const std::vector<UserRecord>& records, char separator = '-');
std::string DelimitedListing(const std::vector<UserRecord>& records, char separator = '-');
