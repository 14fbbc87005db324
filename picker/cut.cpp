// Cutting the chosen columns out of a report line.
#include "picker/cut.h"

#include <cstring>

std::size_t MaxCutLength(const ColumnSpan* spans, std::size_t count) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) total += static_cast<std::size_t>(spans[i].width) + 1;
  return total;
}

namespace {

// Copies count bytes in whole 16-byte pieces when the line holds them, so that
// a column costs a move or two instead of a call; what lands after the column
// is overwritten by its space and the next column, or lies beyond the cut.
void CopyColumn(char* to, const char* from, std::size_t count, const char* lineEnd) {
  if (static_cast<std::size_t>(lineEnd - from) >= ((count + 15) & ~std::size_t{15})) {
    for (std::size_t done = 0; done < count; done += 16) std::memcpy(to + done, from + done, 16);
  } else {
    std::memcpy(to, from, count);
  }
}

}  // namespace

std::size_t MaxUtf8CutLength(const ColumnSpan* spans, std::size_t count) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) total += 4 * static_cast<std::size_t>(spans[i].width) + 1;
  return total;
}

std::size_t CutLine(LineView line, const ColumnSpan* spans, std::size_t count, char* out) {
  if (line.length > kMaxLineLength) line.length = kMaxLineLength;
  char* at = out;
  const char* lineEnd = line.chars + line.length;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t offset = static_cast<std::size_t>(spans[i].offset);
    if (offset < line.length) {
      std::size_t width = static_cast<std::size_t>(spans[i].width);
      std::size_t take = line.length - offset < width ? line.length - offset : width;
      CopyColumn(at, line.chars + offset, take, lineEnd);
      at += take;
    }
    *at++ = ' ';
  }
  return static_cast<std::size_t>(at - out);
}

std::size_t CutUtf8Line(LineView line, const Utf8Line& characters, const ColumnSpan* spans,
                        std::size_t count, char* out) {
  char* at = out;
  const char* lineEnd = line.chars + characters.bytes;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t offset = static_cast<std::size_t>(spans[i].offset);
    if (offset < characters.characters) {
      std::size_t end = offset + static_cast<std::size_t>(spans[i].width);
      std::size_t from = ByteOfCharacter(characters, offset);
      std::size_t to = ByteOfCharacter(characters, end);
      CopyColumn(at, line.chars + from, to - from, lineEnd);
      at += to - from;
    }
    *at++ = ' ';
  }
  return static_cast<std::size_t>(at - out);
}
