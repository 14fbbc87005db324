// A line of output being built: the line writers append to it and the whole
// line then goes out in one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Room for the longest line any record can give: 433 characters for a
// fixed-column line with every number and date out of range, 604 for a
// delimited line with every text full of doubled quotes (the formats check
// their own sums).
inline constexpr std::size_t kLineCapacity = 1024;

// The first kSpacePrefill bytes of a started line that lie beyond its length
// are spaces, so that padding within them is only a move of the line's end: a
// fixed-column line is mostly padding, and this keeps a listing close to the
// cost of its reads. Every fixed-column line fits in them.
inline constexpr std::size_t kSpacePrefill = 448;

struct TextLine {
  TextLine() { StartLine(); }
  void StartLine() {
    length = 0;
    std::memset(bytes, ' ', kSpacePrefill);
  }
  std::size_t length;
  char bytes[kLineCapacity];
};

// Cursor writers: each puts its text at `at` and returns the place after it.
// The caller makes sure of the room; the line formats do so once per line.
inline char* PutBytes(char* at, const void* bytes, std::size_t count) {
  std::memcpy(at, bytes, count);
  return at + count;
}

// Eight bytes at a time: whether any of them is c (lowest byte first; a byte
// above the one found may be flagged too, never one below).
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
inline constexpr std::uint64_t kEveryHighBit = 0x8080808080808080ULL;
constexpr std::uint64_t ZeroBytes(std::uint64_t v) {
  return (v - kEveryByte) & ~v & kEveryHighBit;
}
constexpr std::uint64_t BytesEqualTo(std::uint64_t eight, char c) {
  return ZeroBytes(eight ^ (static_cast<std::uint8_t>(c) * kEveryByte));
}

// The decimal digits of 0 to 99, two by two.
struct DigitPairs {
  char text[200] = {};
  constexpr DigitPairs() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
inline constexpr DigitPairs kDigitPairs;

// The shortest decimal form: a leading "-" when negative, no sign or leading
// zeros otherwise. At most 11 characters. Two digits a step, from the right.
inline char* PutDecimal(char* at, std::int32_t value) {
  std::uint32_t rest = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *at++ = '-';
    rest = 0u - rest;
  }
  char digits[10];
  char* end = digits + sizeof digits;
  char* p = end;
  while (rest >= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs.text + (rest % 100) * 2, 2);
    rest /= 100;
  }
  if (rest >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs.text + rest * 2, 2);
  } else {
    *--p = static_cast<char>('0' + rest);
  }
  while (p < end) *at++ = *p++;
  return at;
}
