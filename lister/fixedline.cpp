// The fixed-column report line: 38 columns, 342 characters and CR LF while
// every value is in range.
#include "lister/fixedline.h"

#include "lister/codes.h"
#include "lister/linesink.h"
#include "lister/options.h"

namespace {

// Writes the value after one space for each threshold it is below. A value
// that fits its column (0 up to the first threshold times ten, less one) is
// the common case and has its digits put straight into the column, whose
// spaces the line already holds.
template <typename Number, int Count>
void WriteAligned(TextLine& line, Number value, const std::int32_t (&thresholds)[Count]) {
  constexpr std::size_t kWidth = Count + 1;
  if (value >= 0 && value < thresholds[0] * 10 && line.length + kWidth + 1 <= kLineCapacity) {
    char* column = line.bytes + line.length;
    std::uint32_t rest = static_cast<std::uint32_t>(value);
    std::size_t at = kWidth;
    do {
      column[--at] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    line.length += kWidth + 1;
    return;
  }
  std::size_t spaces = 0;
  for (std::int32_t threshold : thresholds) spaces += value < threshold;
  AppendSpaces(line, spaces);
  AppendDecimal(line, value);
  AppendChar(line, ' ');
}

constexpr std::int32_t kFiveWide[] = {10000, 1000, 100, 10};
constexpr std::int32_t kFourWide[] = {1000, 100, 10};
constexpr std::int32_t kThreeWide[] = {100, 10};

// A one-letter code column: its letter, then a space unless the column stands
// directly before its partner. An unknown value writes nothing at all, not
// even the space.
void WriteCodeLetter(TextLine& line, const char (&letters)[4], std::uint8_t value,
                     bool spaceAfter) {
  char letter = CodeLetter(letters, value);
  if (letter == '\0') return;
  AppendChar(line, letter);
  if (spaceAfter) AppendChar(line, ' ');
}

void WriteDateColumn(TextLine& line, RecordDate date) {
  WriteDate(line, date);
  AppendChar(line, ' ');
}

}  // namespace

void WriteLong5(TextLine& line, std::int32_t value) {
  WriteAligned(line, value, kFiveWide);
}
void WriteInt4(TextLine& line, std::int16_t value) {
  WriteAligned(line, value, kFourWide);
}
void WriteInt3(TextLine& line, std::int16_t value) {
  WriteAligned(line, value, kThreeWide);
}
void WriteByte3(TextLine& line, std::uint8_t value) {
  WriteAligned(line, value, kThreeWide);
}

void WriteTwoDigits(TextLine& line, std::uint8_t value) {
  if (value < 100 && line.length + 2 <= kLineCapacity) {
    line.bytes[line.length] = static_cast<char>('0' + value / 10);
    line.bytes[line.length + 1] = static_cast<char>('0' + value % 10);
    line.length += 2;
    return;
  }
  AppendDecimal(line, value);
}

void WriteDate(TextLine& line, RecordDate date) {
  if (date.month < 100 && date.day < 100 && date.year < 100 && line.length + 8 <= kLineCapacity) {
    char* at = line.bytes + line.length;
    const char parts[3] = {static_cast<char>(date.month), static_cast<char>(date.day),
                           static_cast<char>(date.year)};
    for (int i = 0; i < 3; ++i) {
      at[3 * i] = static_cast<char>('0' + parts[i] / 10);
      at[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
      if (i < 2) at[3 * i + 2] = DateSeparator;
    }
    line.length += 8;
    return;
  }
  WriteTwoDigits(line, date.month);
  AppendChar(line, DateSeparator);
  WriteTwoDigits(line, date.day);
  AppendChar(line, DateSeparator);
  WriteTwoDigits(line, date.year);
}

// Flags 1 to 24 are bits 1 to 24: three bytes of the set shifted down by one,
// each giving eight letters at once through a table of byte masks.
namespace {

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
constexpr FlagMasks kFlagMasks;

constexpr std::uint64_t LettersFrom(char first) {
  std::uint64_t letters = 0;
  for (int i = 0; i < 8; ++i) letters |= static_cast<std::uint64_t>(first + i) << (8 * i);
  return letters;
}
constexpr std::uint64_t kFlagLetters[3] = {LettersFrom('A'), LettersFrom('I'), LettersFrom('Q')};
constexpr std::uint64_t kEightSpaces = 0x2020202020202020ULL;

}  // namespace

void WriteFlags(TextLine& line, FlagSet flags) {
  char letters[24];
  std::uint32_t shown = flags.bits >> 1;
  for (int chunk = 0; chunk < 3; ++chunk) {
    std::uint64_t mask = kFlagMasks.byValue[(shown >> (8 * chunk)) & 0xFF];
    std::uint64_t eight = (kFlagLetters[chunk] & mask) | (kEightSpaces & ~mask);
    for (int i = 0; i < 8; ++i) letters[8 * chunk + i] = static_cast<char>(eight >> (8 * i));
  }
  AppendBytes(line, letters, sizeof letters);
}

void WritePadded(TextLine& line, TextView text, std::uint8_t max) {
  AppendBytes(line, text.chars, text.length);
  AppendSpaces(line, static_cast<std::size_t>(max) + 1 - text.length);
}

void FormatFixedLine(const UserRecord& record, TextLine& line) {
  using namespace user;
  line.StartLine();
  WritePadded(line, ReadText(record, name), name.max);
  WritePadded(line, ReadText(record, alias), alias.max);
  WriteDateColumn(line, ReadDate(record, firston));
  WriteDateColumn(line, ReadDate(record, laston));
  RecordTime time = ReadTime(record, lasttime);
  WriteTwoDigits(line, time.hour);
  AppendChar(line, ':');
  WriteTwoDigits(line, time.minute);
  AppendChar(line, ' ');
  WriteLong5(line, ReadInt32(record, calls));
  WritePadded(line, ReadText(record, location), location.max);
  WritePadded(line, ReadText(record, systype), systype.max);
  WritePadded(line, ReadText(record, phoneno), phoneno.max);
  WriteFlags(line, ReadFlags(record, pref));
  AppendChar(line, ' ');
  AppendChar(line, ReadBool(record, nosubprompt) ? 'S' : ' ');
  AppendChar(line, ReadBool(record, nomsgprompt) ? 'M' : ' ');
  AppendChar(line, ' ');
  WriteDateColumn(line, ReadDate(record, lastmaildate));
  WritePadded(line, ReadText(record, netaddrdata), netaddrdata.max);
  WriteCodeLetter(line, kNetAddrTypeLetters, ReadCode(record, netaddrtype), true);
  if (const char* protocol = InprotoName(ReadCode(record, inproto))) {
    AppendBytes(line, protocol, kInprotoNameLength);
  }
  AppendChar(line, ' ');
  WritePadded(line, ReadText(record, subboard), subboard.max);
  WriteByte3(line, ReadByte(record, fproto));
  WriteCodeLetter(line, kLogMailLetters, ReadCode(record, logmail), true);
  WriteByte3(line, ReadByte(record, scrnsize));
  WriteCodeLetter(line, kHelpLetters, ReadCode(record, help), false);
  WriteCodeLetter(line, kAnsiModeLetters, ReadCode(record, ansimode), true);
  WriteFlags(line, ReadFlags(record, attrib));
  AppendChar(line, ' ');
  WriteInt3(line, ReadInt16(record, msglevel));
  WriteInt3(line, ReadInt16(record, filelevel));
  WriteByte3(line, ReadByte(record, ratio));
  WriteInt4(line, ReadInt16(record, timelimit));
  WriteInt4(line, ReadInt16(record, sesslimit));
  WriteDateColumn(line, ReadDate(record, expiredate));
  WriteInt4(line, ReadInt16(record, timeleft));
  WriteLong5(line, ReadInt32(record, uploads));
  WriteLong5(line, ReadInt32(record, ulcount));
  WriteLong5(line, ReadInt32(record, downloads));
  WriteLong5(line, ReadInt32(record, dlcount));
  WriteCodeLetter(line, kListFormatLetters, ReadCode(record, listformat), false);
  WriteCodeLetter(line, kMsgPauseLetters, ReadCode(record, msgpause), true);
  WriteByte3(line, ReadByte(record, msgfont));
  WritePadded(line, ReadText(record, language), language.max);
  AppendBytes(line, "\r\n", 2);
}

void WriteFixedLine(const UserRecord& record) {
  TextLine line;
  FormatFixedLine(record, line);
  EmitLine(line);
}
