// A line of output being built: the line writers append to it and the whole
// line then goes out in one piece.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Room for the longest line any record can give. A fixed-column line is at
// most about 430 characters even with every number and date out of range, and
// a delimited line at most about 610 with every text full of doubled quotes.
inline constexpr std::size_t kLineCapacity = 1024;

// The first kSpacePrefill bytes of a started line that lie beyond its length
// are spaces, so that padding within them is only a move of the line's end: a
// fixed-column line is mostly padding, and this keeps a listing close to the
// cost of its reads. Every fixed-column line fits in them.
inline constexpr std::size_t kSpacePrefill = 512;

struct TextLine {
  TextLine() { StartLine(); }
  void StartLine() {
    length = 0;
    for (std::size_t i = 0; i < kSpacePrefill; i += 16)
      std::memcpy(bytes + i, "                ", 16);
  }
  std::size_t length;
  char bytes[kLineCapacity];
};

// The appends never write past the capacity; a line that would is cut there.
// No record reaches it (see kLineCapacity).
inline void AppendBytes(TextLine& line, const void* bytes, std::size_t count) {
  if (count <= kLineCapacity - line.length) {
    std::memcpy(line.bytes + line.length, bytes, count);
    line.length += count;
  } else {
    std::memcpy(line.bytes + line.length, bytes, kLineCapacity - line.length);
    line.length = kLineCapacity;
  }
}

inline void AppendChar(TextLine& line, char c) {
  if (line.length < kLineCapacity) line.bytes[line.length++] = c;
}

inline void AppendSpaces(TextLine& line, std::size_t count) {
  std::size_t end = count <= kLineCapacity - line.length ? line.length + count : kLineCapacity;
  if (end > kSpacePrefill) {
    std::size_t from = line.length > kSpacePrefill ? line.length : kSpacePrefill;
    std::memset(line.bytes + from, ' ', end - from);
  }
  line.length = end;
}

// The shortest decimal form: a leading "-" when negative, no sign or leading
// zeros otherwise.
inline void AppendDecimal(TextLine& line, std::int32_t value) {
  std::to_chars_result end =
      std::to_chars(line.bytes + line.length, line.bytes + kLineCapacity, value);
  if (end.ec == std::errc()) line.length = static_cast<std::size_t>(end.ptr - line.bytes);
}
