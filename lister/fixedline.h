// The fixed-column report line of a user record, and the renderings it shares
// with the delimited line: two digits, a date, a flag set.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "lister/textline.h"
#include "lister/userrecord.h"

// The renderings at a cursor, for the line formats, which make sure of the
// room once per line: at most 3 characters, 11, and 24. Inline, as both
// formats call them for every record.
namespace flagtable {
// Flags 1 to 24 are bits 1 to 24: three bytes of the set shifted down by one,
// each giving eight letters at once through a table of byte masks.
struct FlagMasks {
  std::uint64_t byValue[256];
  constexpr FlagMasks() : byValue() {
    for (int value = 0; value < 256; ++value) {
      for (int bit = 0; bit < 8; ++bit) {
        if (value & (1 << bit)) byValue[value] |= std::uint64_t{0xFF} << (8 * bit);
      }
    }
  }
};
inline constexpr FlagMasks kFlagMasks;

constexpr std::uint64_t LettersFrom(char first) {
  std::uint64_t letters = 0;
  for (int i = 0; i < 8; ++i) letters |= static_cast<std::uint64_t>(first + i) << (8 * i);
  return letters;
}
inline constexpr std::uint64_t kFlagLetters[3] = {LettersFrom('A'), LettersFrom('I'),
                                                  LettersFrom('Q')};
inline constexpr std::uint64_t kEightSpaces = 0x2020202020202020ULL;

}  // namespace flagtable

inline char* PutTwoDigits(char* at, std::uint8_t value) {
  if (value < 100) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
    return at + 2;
  }
  return PutDecimal(at, value);
}

// Month, separator, day, separator, year, each as two digits (or more for a
// value above 99).
inline char* PutDate(char* at, RecordDate date, char separator) {
  at = PutTwoDigits(at, date.month);
  *at++ = separator;
  at = PutTwoDigits(at, date.day);
  *at++ = separator;
  return PutTwoDigits(at, date.year);
}

inline char* PutFlags(char* at, FlagSet flags) {
  std::uint32_t shown = flags.bits >> 1;
  for (int chunk = 0; chunk < 3; ++chunk) {
    std::uint64_t mask = flagtable::kFlagMasks.byValue[(shown >> (8 * chunk)) & 0xFF];
    std::uint64_t eight =
        (flagtable::kFlagLetters[chunk] & mask) | (flagtable::kEightSpaces & ~mask);
    // The letters lie lowest byte first: on a little-endian host one store.
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at, &eight, 8);
      at += 8;
    } else {
      for (int i = 0; i < 8; ++i) *at++ = static_cast<char>(eight >> (8 * i));
    }
  }
  return at;
}

// The date of the fixed-column line. The year byte counts from 1900, so every
// year since 2000 is 100 or more; written whole it would take a third digit
// and move every later column. Only its last two digits are shown there, as
// on the dates before 2000.
inline char* PutColumnDate(char* at, RecordDate date, char separator) {
  date.year = static_cast<std::uint8_t>(date.year % 100);
  return PutDate(at, date, separator);
}

// Builds the whole line of a record, CR LF included, into line, with dates
// written with the separator. Columns keep their places while every value is
// in range; a value out of range is written whole and moves the rest of the
// line.
void FormatFixedLine(const UserRecord& record, char separator, TextLine& line);
