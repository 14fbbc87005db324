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

struct TextLine {
  std::size_t length = 0;
  char bytes[kLineCapacity];
};

// The appends never write past the capacity; a line that would is cut there.
// No record reaches it (see kLineCapacity).
inline void AppendBytes(TextLine& line, const void* bytes, std::size_t count) {
  if (count > kLineCapacity - line.length) count = kLineCapacity - line.length;
  std::memcpy(line.bytes + line.length, bytes, count);
  line.length += count;
}

inline void AppendChar(TextLine& line, char c) {
  if (line.length < kLineCapacity) line.bytes[line.length++] = c;
}

inline void AppendRepeated(TextLine& line, char c, std::size_t count) {
  if (count > kLineCapacity - line.length) count = kLineCapacity - line.length;
  std::memset(line.bytes + line.length, c, count);
  line.length += count;
}

inline void AppendSpaces(TextLine& line, std::size_t count) {
  AppendRepeated(line, ' ', count);
}

// The shortest decimal form: a leading "-" when negative, no sign or leading
// zeros otherwise.
inline void AppendDecimal(TextLine& line, std::int32_t value) {
  char digits[12];
  std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  AppendBytes(line, digits, static_cast<std::size_t>(end.ptr - digits));
}
