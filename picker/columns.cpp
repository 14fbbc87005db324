// The column table of pickcol.
#include "picker/columns.h"

#include <cstring>

// Turns a column name into its place in a report line. FindColumn compares exactly against the
// lower-case names here, so an argument in mixed case has to pass through LowerCaseArgument first.
// Starts can't be worked out from widths alone: alias begins at 27, one past a gap after name, but
// nomsgprompt follows nosubprompt directly.
const PickColumn kPickColumns[kPickColumnCount] = {
    {"name", 1, 25},          {"alias", 27, 25},        {"firston", 53, 8},
    {"laston", 62, 8},        {"lasttime", 71, 5},      {"calls", 77, 5},
    {"location", 83, 20},     {"systype", 104, 15},     {"phoneno", 120, 12},
    {"pref", 133, 24},        {"nosubprompt", 158, 1},  {"nomsgprompt", 159, 1},
    {"lastmaildate", 161, 8}, {"netaddrdata", 170, 40}, {"netaddrtype", 211, 1},
    {"inproto", 213, 6},      {"subboard", 220, 8},     {"fproto", 229, 3},
    {"logmail", 233, 1},      {"scrnsize", 235, 3},     {"help", 239, 1},
    {"ansimode", 240, 1},     {"attrib", 242, 24},      {"msglevel", 267, 3},
    {"filelevel", 271, 3},    {"ratio", 275, 3},        {"timelimit", 279, 4},
    {"sesslimit", 284, 4},    {"expiredate", 289, 8},   {"timeleft", 298, 4},
    {"uploads", 303, 5},      {"ulcount", 309, 5},      {"downloads", 315, 5},
    {"dlcount", 321, 5},      {"listformat", 327, 1},   {"msgpause", 328, 1},
    {"msgfont", 330, 3},      {"language", 334, 8},
};

bool FindColumn(const char* name, ColumnSpan* span) {
  for (const PickColumn& column : kPickColumns) {
    // "alias" gives offset 26 and width 25; on a miss the span is left untouched.
    if (std::strcmp(column.name, name) == 0) {
      *span = ColumnSpan{column.start - 1, column.width};
      return true;
    }
  }
  return false;
}

bool LowerCaseArgument(const char* argument, char* out) {
  std::size_t length = std::strlen(argument);
  // The longest name, lastmaildate, has exactly 12 characters; a longer one needs a larger
  // kMaxColumnName.
  if (length > kMaxColumnName) return false;
  // Runs through i == length to copy the terminating NUL too.
  for (std::size_t i = 0; i <= length; ++i) {
    char c = argument[i];
    out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return true;
}
