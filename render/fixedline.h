// The fixed-column report line of a user record: the 38 columns at the
// places of the column table, 342 characters and CR LF while every value is
// in range.
#pragma once

#include <string_view>
#include <vector>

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
