// The fixed-column report line and the writers it is made of. Each writer
// appends to the line being built; WriteFixedLine hands the finished line on.
#pragma once

#include <cstdint>

#include "lister/options.h"
#include "lister/textline.h"
#include "lister/userrecord.h"

// One space for each of 10000, 1000, 100 and 10 that the value is below (a
// signed comparison), the value, a space.
void WriteLong5(TextLine& line, std::int32_t value);
// The same with the thresholds 1000, 100, 10.
void WriteInt4(TextLine& line, std::int16_t value);
// The same with the thresholds 100, 10.
void WriteInt3(TextLine& line, std::int16_t value);
void WriteByte3(TextLine& line, std::uint8_t value);
// "0" before a value below 10, then the value; no space after.
void WriteTwoDigits(TextLine& line, std::uint8_t value);
// Month, DateSeparator, day, DateSeparator, the year's last two digits, each
// as WriteTwoDigits.
void WriteDate(TextLine& line, RecordDate date);
// 24 characters: for flag n = 1 to 24 its letter ('A' + n - 1) or a space.
void WriteFlags(TextLine& line, FlagSet flags);
// The text's characters, then spaces up to max + 1 characters in all.
void WritePadded(TextLine& line, TextView text, std::uint8_t max);

// The same renderings at a cursor, for the line formats, which make sure of
// the room once per line: at most 3 characters, 11, and 24. Inline, as both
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

inline char* PutDate(char* at, RecordDate date) {
  at = PutTwoDigits(at, date.month);
  *at++ = DateSeparator;
  at = PutTwoDigits(at, date.day);
  *at++ = DateSeparator;
  return PutTwoDigits(at, date.year);
}

inline char* PutFlags(char* at, FlagSet flags) {
  std::uint32_t shown = flags.bits >> 1;
  for (int chunk = 0; chunk < 3; ++chunk) {
    std::uint64_t mask = flagtable::kFlagMasks.byValue[(shown >> (8 * chunk)) & 0xFF];
    std::uint64_t eight =
        (flagtable::kFlagLetters[chunk] & mask) | (flagtable::kEightSpaces & ~mask);
    for (int i = 0; i < 8; ++i) *at++ = static_cast<char>(eight >> (8 * i));
  }
  return at;
}

// The date of the fixed-column line. The year byte counts from 1900, so every
// year since 2000 is 100 or more; written whole it would take a third digit
// and move every later column. Only its last two digits are shown there, as
// on the dates before 2000.
inline char* PutColumnDate(char* at, RecordDate date) {
  date.year = static_cast<std::uint8_t>(date.year % 100);
  return PutDate(at, date);
}

// Builds the whole line of a record, CR LF included, into line. Columns keep
// their places while every value is in range; a value out of range is written
// whole and moves the rest of the line.
void FormatFixedLine(const UserRecord& record, TextLine& line);

// Formats the record's line and hands it to the line sink.
void WriteFixedLine(const UserRecord& record);
