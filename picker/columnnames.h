// pickcol's arguments: column names of the schema's column table, matched in
// any case.
#pragma once

#include "userfile/schema.h"

struct ColumnSpan {
  int offset;  // 0-based character position of the column's first character
  int width;
};

// The span of the column an argument names: the letters A to Z are taken as
// lower case, everything else must match exactly. False when no column has
// that name.
[[nodiscard]] bool FindNamedColumn(const char* argument, ColumnSpan* span);

// Whether the argument is "/list" in any case.
[[nodiscard]] bool IsListArgument(const char* argument);
