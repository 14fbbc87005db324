// The fixed-column report line: 38 columns, 342 characters and CR LF while
// every value is in range.
#include "lister/fixedline.h"

#include <string_view>

#include "columns/columns.h"
#include "lister/codes.h"

namespace {

// The most each writer puts on the line, with its space.
constexpr std::size_t kMaxLong5 = 4 + 11 + 1;
constexpr std::size_t kMaxInt4 = 3 + 6 + 1;
constexpr std::size_t kMaxInt3 = 2 + 6 + 1;
constexpr std::size_t kMaxByte3 = 4;
constexpr std::size_t kMaxDate = 3 + 1 + 3 + 1 + 3;
constexpr std::size_t kMaxTime = 3 + 1 + 3 + 1;
constexpr std::size_t kMaxFixedLine = 26 + 26 + 21 + 16 + 13 + 41 + 9 + 9 + 4 * (kMaxDate + 1) +
                                      kMaxTime + 5 * kMaxLong5 + 3 * kMaxInt4 + 2 * kMaxInt3 +
                                      4 * kMaxByte3 + 2 * 25 + 3 + (2 + 7 + 2 + 1 + 2 + 1 + 2) + 2;
static_assert(kMaxFixedLine <= kSpacePrefill);

// The thresholds of the right-aligned numbers: one space for each the value is
// below, so a column is one wider than its count of thresholds.
constexpr std::int32_t kFiveWide[] = {10000, 1000, 100, 10};
constexpr std::int32_t kFourWide[] = {1000, 100, 10};
constexpr std::int32_t kThreeWide[] = {100, 10};
template <int Count>
constexpr int AlignedWidth(const std::int32_t (&)[Count]) {
  return Count + 1;
}

// What the formatter below puts in each column, in line order, when values
// are in range: the text fields their maximum, the aligned numbers the count
// of their thresholds plus one. It must be the column table, or pickcol and
// the legend would point at the wrong characters.
struct WrittenWidth {
  std::string_view column;
  int width;
};
constexpr WrittenWidth kWrittenWidths[kColumnCount] = {
    {"name", user::name.max},
    {"alias", user::alias.max},
    {"firston", 8},
    {"laston", 8},
    {"lasttime", 5},
    {"calls", AlignedWidth(kFiveWide)},
    {"location", user::location.max},
    {"systype", user::systype.max},
    {"phoneno", user::phoneno.max},
    {"pref", 24},
    {"nosubprompt", 1},
    {"nomsgprompt", 1},
    {"lastmaildate", 8},
    {"netaddrdata", user::netaddrdata.max},
    {"netaddrtype", 1},
    {"inproto", kInprotoNameLength},
    {"subboard", user::subboard.max},
    {"fproto", AlignedWidth(kThreeWide)},
    {"logmail", 1},
    {"scrnsize", AlignedWidth(kThreeWide)},
    {"help", 1},
    {"ansimode", 1},
    {"attrib", 24},
    {"msglevel", AlignedWidth(kThreeWide)},
    {"filelevel", AlignedWidth(kThreeWide)},
    {"ratio", AlignedWidth(kThreeWide)},
    {"timelimit", AlignedWidth(kFourWide)},
    {"sesslimit", AlignedWidth(kFourWide)},
    {"expiredate", 8},
    {"timeleft", AlignedWidth(kFourWide)},
    {"uploads", AlignedWidth(kFiveWide)},
    {"ulcount", AlignedWidth(kFiveWide)},
    {"downloads", AlignedWidth(kFiveWide)},
    {"dlcount", AlignedWidth(kFiveWide)},
    {"listformat", 1},
    {"msgpause", 1},
    {"msgfont", AlignedWidth(kThreeWide)},
    {"language", user::language.max},
};
constexpr bool WidthsAreTheColumnTable() {
  for (int i = 0; i < kColumnCount; ++i) {
    if (kWrittenWidths[i].column != kColumns[i].name) return false;
    if (kWrittenWidths[i].width != kColumns[i].width) return false;
  }
  return true;
}
static_assert(WidthsAreTheColumnTable());

// One space for each threshold the value is below, the value, a space. The
// spaces are already on the line. A value that fits its column is the common
// case and has its digits put straight into place.
template <int Count>
char* PutAligned(char* at, std::int32_t value, const std::int32_t (&thresholds)[Count]) {
  constexpr int kWidth = Count + 1;
  if (value >= 0 && value < thresholds[0] * 10) {
    std::uint32_t rest = static_cast<std::uint32_t>(value);
    char* digit = at + kWidth;
    do {
      *--digit = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    return at + kWidth + 1;
  }
  for (std::int32_t threshold : thresholds) at += value < threshold;
  at = PutDecimal(at, value);
  return at + 1;
}

// A one-letter code column: its letter, then a space unless the column stands
// directly before its partner. An unknown value writes nothing at all, not
// even the space.
char* PutCodeLetter(char* at, const char (&letters)[4], std::uint8_t value, bool spaceAfter) {
  char letter = CodeLetter(letters, value);
  if (letter == '\0') return at;
  *at++ = letter;
  return spaceAfter ? at + 1 : at;
}

char* PutPadded(char* at, TextView text, std::uint8_t max) {
  std::memcpy(at, text.chars, text.length);
  return at + max + 1;
}

}  // namespace

// The spaces between and inside the columns are the started line's own; the
// writers only put the characters that are not spaces, and move on.
void FormatFixedLine(const UserRecord& record, char separator, TextLine& line) {
  using namespace user;
  line.StartLine();
  char* at = line.bytes;
  at = PutPadded(at, ReadText(record, name), name.max);
  at = PutPadded(at, ReadText(record, alias), alias.max);
  at = PutColumnDate(at, ReadDate(record, firston), separator) + 1;
  at = PutColumnDate(at, ReadDate(record, laston), separator) + 1;
  RecordTime time = ReadTime(record, lasttime);
  at = PutTwoDigits(at, time.hour);
  *at++ = ':';
  at = PutTwoDigits(at, time.minute) + 1;
  at = PutAligned(at, ReadInt32(record, calls), kFiveWide);
  at = PutPadded(at, ReadText(record, location), location.max);
  at = PutPadded(at, ReadText(record, systype), systype.max);
  at = PutPadded(at, ReadText(record, phoneno), phoneno.max);
  at = PutFlags(at, ReadFlags(record, pref)) + 1;
  if (ReadBool(record, nosubprompt)) *at = 'S';
  if (ReadBool(record, nomsgprompt)) at[1] = 'M';
  at += 3;
  at = PutColumnDate(at, ReadDate(record, lastmaildate), separator) + 1;
  at = PutPadded(at, ReadText(record, netaddrdata), netaddrdata.max);
  at = PutCodeLetter(at, kNetAddrTypeLetters, ReadCode(record, netaddrtype), true);
  if (const char* protocol = InprotoName(ReadCode(record, inproto))) {
    at = PutBytes(at, protocol, kInprotoNameLength);
  }
  at += 1;
  at = PutPadded(at, ReadText(record, subboard), subboard.max);
  at = PutAligned(at, ReadByte(record, fproto), kThreeWide);
  at = PutCodeLetter(at, kLogMailLetters, ReadCode(record, logmail), true);
  at = PutAligned(at, ReadByte(record, scrnsize), kThreeWide);
  at = PutCodeLetter(at, kHelpLetters, ReadCode(record, help), false);
  at = PutCodeLetter(at, kAnsiModeLetters, ReadCode(record, ansimode), true);
  at = PutFlags(at, ReadFlags(record, attrib)) + 1;
  at = PutAligned(at, ReadInt16(record, msglevel), kThreeWide);
  at = PutAligned(at, ReadInt16(record, filelevel), kThreeWide);
  at = PutAligned(at, ReadByte(record, ratio), kThreeWide);
  at = PutAligned(at, ReadInt16(record, timelimit), kFourWide);
  at = PutAligned(at, ReadInt16(record, sesslimit), kFourWide);
  at = PutColumnDate(at, ReadDate(record, expiredate), separator) + 1;
  at = PutAligned(at, ReadInt16(record, timeleft), kFourWide);
  at = PutAligned(at, ReadInt32(record, uploads), kFiveWide);
  at = PutAligned(at, ReadInt32(record, ulcount), kFiveWide);
  at = PutAligned(at, ReadInt32(record, downloads), kFiveWide);
  at = PutAligned(at, ReadInt32(record, dlcount), kFiveWide);
  at = PutCodeLetter(at, kListFormatLetters, ReadCode(record, listformat), false);
  at = PutCodeLetter(at, kMsgPauseLetters, ReadCode(record, msgpause), true);
  at = PutAligned(at, ReadByte(record, msgfont), kThreeWide);
  at = PutPadded(at, ReadText(record, language), language.max);
  at = PutBytes(at, "\r\n", 2);
  line.length = static_cast<std::size_t>(at - line.bytes);
}
