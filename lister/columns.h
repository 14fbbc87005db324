// The column table of the fixed-column report line: every shown field's name,
// 1-based start and width on a line whose values are all in range.
#pragma once

inline constexpr int kColumnCount = 38;
inline constexpr int kFixedLineWidth = 342;  // characters before CR LF

struct Column {
  const char* name;
  int start;
  int width;
};

extern const Column kColumns[kColumnCount];
