// The fixed-column report line of a user record: the 38 columns at the
// places of the column table, 342 characters and CR LF while every value is
// in range.
#pragma once

#include "render/textline.h"
#include "userfile/userrecord.h"

// Builds the whole line of a record, CR LF included, into line, with dates
// written with the separator. Columns keep their places while every value is
// in range; a value out of range is written whole and moves the rest of the
// line.
void FormatFixedLine(const UserRecord& record, char separator, TextLine& line);
