// The column table of the fixed-column report line: every shown field's name,
// 1-based start and width on a line whose values are all in range. The lister
// writes its lines by it, the legend points into it, and pickcol cuts by it.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr int kColumnCount = 38;
inline constexpr int kFixedLineWidth = 342;  // characters before CR LF

struct Column {
  std::string_view name;  // lower case
  int start;
  int width;
};

// One space follows each column, except that nosubprompt, help and listformat
// stand directly before their partner column.
inline constexpr Column kColumns[kColumnCount] = {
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

// The longest column name.
inline constexpr std::size_t kMaxColumnName = 12;

// The column of that name (lower case, whole), or nullptr.
constexpr const Column* FindColumn(std::string_view name) {
  for (const Column& column : kColumns) {
    if (column.name == name) return &column;
  }
  return nullptr;
}

// The starts follow from the widths: one space after each column but the first
// of each side-by-side pair, and the last ends where the line's last space is.
constexpr bool StartsFollowFromWidths() {
  int next = 1;
  for (const Column& column : kColumns) {
    if (column.start != next) return false;
    bool pairedFirst =
        column.name == "nosubprompt" || column.name == "help" || column.name == "listformat";
    next = column.start + column.width + (pairedFirst ? 0 : 1);
  }
  return next == kFixedLineWidth + 1;
}
static_assert(StartsFollowFromWidths());
