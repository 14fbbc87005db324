// pickcol's own copy of the report line's column table, and the lookup of a
// column by its name.
#pragma once

#include <cstddef>

inline constexpr int kPickColumnCount = 38;
inline constexpr std::size_t kMaxColumnName = 12;

struct PickColumn {
  const char* name;  // lower case
  int start;         // 1-based, as the report line's columns are counted
  int width;
};

extern const PickColumn kPickColumns[kPickColumnCount];

struct ColumnSpan {
  int offset;  // 0-based character position of the column's first character
  int width;
};

// Looks a name up in the table, whole and character for character. Returns
// false when no column has that name.
bool FindColumn(const char* name, ColumnSpan* span);

// The argument with the letters A to Z made lower case and nothing else
// changed, into out (capacity kMaxColumnName + 1). Returns false when it is
// longer than any column name, so that it cannot name one.
bool LowerCaseArgument(const char* argument, char* out);
