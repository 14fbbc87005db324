// The fixed-column report line: 38 columns, 342 characters and CR LF while
// every value is in range.
#include "lister/fixedline.h"

#include "lister/codes.h"
#include "lister/linesink.h"
#include "lister/options.h"

namespace {

// Writes the value after one space for each threshold it is below.
template <typename Number, int Count>
void WriteAligned(TextLine& line, Number value, const std::int32_t (&thresholds)[Count]) {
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
  if (value < 10) AppendChar(line, '0');
  AppendDecimal(line, value);
}

void WriteDate(TextLine& line, RecordDate date) {
  WriteTwoDigits(line, date.month);
  AppendChar(line, DateSeparator);
  WriteTwoDigits(line, date.day);
  AppendChar(line, DateSeparator);
  WriteTwoDigits(line, date.year);
}

void WriteFlags(TextLine& line, FlagSet flags) {
  char letters[24];
  for (int n = 1; n <= 24; ++n)
    letters[n - 1] = FlagIsSet(flags, n) ? static_cast<char>(64 + n) : ' ';
  AppendBytes(line, letters, sizeof letters);
}

void WritePadded(TextLine& line, TextView text, std::uint8_t max) {
  AppendBytes(line, text.chars, text.length);
  AppendSpaces(line, static_cast<std::size_t>(max) + 1 - text.length);
}

void FormatFixedLine(const UserRecord& record, TextLine& line) {
  using namespace user;
  line.length = 0;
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
