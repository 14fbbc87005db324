// Cutting the chosen columns out of a report line.
#include "picker/cut.h"

#include <cstring>

std::size_t MaxCutLength(const ColumnSpan* spans, std::size_t count) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) total += static_cast<std::size_t>(spans[i].width) + 1;
  return total;
}

std::size_t CutLine(LineView line, const ColumnSpan* spans, std::size_t count, char* out) {
  char* at = out;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t offset = static_cast<std::size_t>(spans[i].offset);
    if (offset < line.length) {
      std::size_t width = static_cast<std::size_t>(spans[i].width);
      std::size_t take = line.length - offset < width ? line.length - offset : width;
      std::memcpy(at, line.chars + offset, take);
      at += take;
    }
    *at++ = ' ';
  }
  return static_cast<std::size_t>(at - out);
}
