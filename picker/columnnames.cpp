// Column names on pickcol's command line.
#include "picker/columnnames.h"

#include <cstring>

namespace {

// The argument with A to Z made lower case, into out (capacity
// kMaxColumnName + 1); false when it is longer than any column name.
bool LowerCase(const char* argument, char* out) {
  std::size_t length = std::strlen(argument);
  if (length > kMaxColumnName) return false;
  for (std::size_t i = 0; i <= length; ++i) {
    char c = argument[i];
    out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return true;
}

}  // namespace

bool FindNamedColumn(const char* argument, ColumnSpan* span) {
  char lowered[kMaxColumnName + 1];
  if (!LowerCase(argument, lowered)) return false;
  int column = FindColumn(lowered);
  if (column < 0) return false;
  *span = ColumnSpan{kColumnStarts.at[column] - 1, kColumns[column].width};
  return true;
}

bool IsListArgument(const char* argument) {
  char lowered[kMaxColumnName + 1];
  return LowerCase(argument, lowered) && std::strcmp(lowered, "/list") == 0;
}
