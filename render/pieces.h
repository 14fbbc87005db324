// The small pieces every format is built from: bytes, decimal numbers, two
// digits, dates, flag sets, each put at a cursor that then moves on, and the
// reading of a column's field from a record. The formats make sure of the
// room once per line; each piece says the most it puts.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "userfile/schema.h"

inline char* PutBytes(char* at, const void* bytes, std::size_t count) {
  std::memcpy(at, bytes, count);
  return at + count;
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

// Two digits, with a leading zero below 10; a value above 99 takes three.
inline char* PutTwoDigits(char* at, std::uint8_t value) {
  if (value < 100) return PutBytes(at, kDigitPairs.text + 2 * value, 2);
  return PutDecimal(at, value);
}

// Month, separator, day, separator, year, each as two digits (or more for a
// value above 99). At most 11 characters.
inline char* PutDate(char* at, RecordDate date, char separator) {
  at = PutTwoDigits(at, date.month);
  *at++ = separator;
  at = PutTwoDigits(at, date.day);
  *at++ = separator;
  return PutTwoDigits(at, date.year);
}

// Hour and minute joined by ":". At most 7 characters.
inline char* PutTime(char* at, RecordTime time) {
  at = PutTwoDigits(at, time.hour);
  *at++ = ':';
  return PutTwoDigits(at, time.minute);
}

// Flags 1 to 24 are bits 1 to 24 of the set; three bytes of it shifted down
// by one give eight flags each, the first byte's from A, the next's from I
// and the last's from Q. One table serves both renderings: for each value of
// such a byte, the mask of the places of its set flags (a byte 0xFF each,
// lowest first), and the letters of the set flags alone, packed from A.
struct FlagTable {
  std::uint64_t mask[256] = {};
  std::uint64_t packed[256] = {};
  std::uint8_t count[256] = {};
  constexpr FlagTable() {
    for (int value = 0; value < 256; ++value) {
      int k = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if ((value & (1 << bit)) == 0) continue;
        mask[value] |= std::uint64_t{0xFF} << (8 * bit);
        packed[value] |= static_cast<std::uint64_t>('A' + bit) << (8 * k++);
      }
      count[value] = static_cast<std::uint8_t>(k);
    }
  }
};
inline constexpr FlagTable kFlagTable;
inline constexpr std::uint64_t kEightSpaces = 0x2020202020202020ULL;
// The letters of the eight places of a chunk, A to H, I to P, Q to X; and what
// is added to a packed letter of the chunk.
inline constexpr std::uint64_t kChunkLetters[3] = {0x4847464544434241ULL, 0x504F4E4D4C4B4A49ULL,
                                                   0x5857565554535251ULL};
inline constexpr std::uint64_t kChunkShift = 0x0808080808080808ULL;

// Eight bytes, lowest first, put in one store where the host is little-endian.
inline void PutEight(char* at, std::uint64_t eight) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &eight, 8);
  } else {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>(eight >> (8 * i));
  }
}

// All 24 places: a letter for each set flag, a space for the others.
inline char* PutFlags(char* at, FlagSet flags) {
  std::uint32_t shown = flags.bits >> 1;
  for (int chunk = 0; chunk < 3; ++chunk) {
    std::uint64_t mask = kFlagTable.mask[(shown >> (8 * chunk)) & 0xFF];
    PutEight(at, (kChunkLetters[chunk] & mask) | (kEightSpaces & ~mask));
    at += 8;
  }
  return at;
}

// The letters of the set flags alone, at most 24. Puts eight bytes per chunk
// whatever it keeps of them.
inline char* PutFlagLetters(char* at, FlagSet flags) {
  std::uint32_t shown = flags.bits >> 1;
  for (int chunk = 0; chunk < 3; ++chunk) {
    std::uint8_t value = static_cast<std::uint8_t>(shown >> (8 * chunk));
    PutEight(at, kFlagTable.packed[value] + kChunkShift * static_cast<std::uint64_t>(chunk));
    at += kFlagTable.count[value];
  }
  return at;
}

// `true` or `false` for a switch, unquoted in JSON and CSV alike.
inline char* PutTrueOrFalse(char* at, bool on) {
  return on ? PutBytes(at, "true", 4) : PutBytes(at, "false", 5);
}

// A calendar date as YYYY-MM-DD. 10 characters.
inline char* PutIsoDate(char* at, RecordDate date) {
  int year = 1900 + date.year;
  at = PutBytes(at, kDigitPairs.text + 2 * (year / 100), 2);
  at = PutBytes(at, kDigitPairs.text + 2 * (year % 100), 2);
  *at++ = '-';
  at = PutBytes(at, kDigitPairs.text + 2 * date.month, 2);
  *at++ = '-';
  return PutBytes(at, kDigitPairs.text + 2 * date.day, 2);
}

// A value in quotes, as the JSON and the CSV lines give dates, times and
// codes.
inline char* PutQuoted(char* at, const char* bytes, std::size_t count) {
  *at++ = '"';
  at = PutBytes(at, bytes, count);
  *at++ = '"';
  return at;
}

// The letter of a code value, or '\0' when the value has none.
inline char CodeLetter(const Column& c, std::uint8_t value) {
  return value < c.letters.size() ? c.letters[value] : '\0';
}

// The name of a code value, or an empty view when the value has none.
inline std::string_view CodeName(const Column& c, std::uint8_t value) {
  return value < c.names.size() ? c.names[value] : std::string_view("");
}

// The name of a code without the spaces that pad it to its column.
inline std::string_view TrimmedName(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

// Calls put(index constant) for every column in order, unrolled at compile
// time so that each call knows its column. The unrolling is forced inline:
// left to itself the compiler makes a function of it, behind which every
// store through the line's char pointer may alias what the columns read.
#define RENDER_INLINE __attribute__((always_inline))
template <typename Put>
inline RENDER_INLINE void ForEachColumn(Put&& put) {
  [&]<std::size_t... I>(std::index_sequence<I...>) RENDER_INLINE {
    (put(std::integral_constant<std::size_t, I>{}), ...);
  }
  (std::make_index_sequence<kColumnCount>{});
}
