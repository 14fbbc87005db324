// The delimited export line of a user record.
#include "lister/delimitedline.h"

#include <cstring>
#include <initializer_list>

#include "lister/codes.h"
#include "lister/fixedline.h"

namespace {

// The longest line: every text full of quotes, each doubled; every number and
// date at its widest; 37 commas and CR LF.
constexpr std::size_t kMaxDelimitedLine = 2 * (25 + 25 + 20 + 15 + 12 + 40 + 8 + 8) + 2 * 8 +
                                          4 * (11 + 2) + (7 + 2) + 2 * (24 + 2) + 2 * 3 + 4 + 8 +
                                          5 * 3 + 5 * 11 + 5 * 6 + 4 * 3 + 37 + 2;
static_assert(kMaxDelimitedLine <= kLineCapacity);

// A stored text between quotes. A quote inside it is doubled: written as
// stored, a name chosen with '"' and ',' in it would shift every later field
// of the export for whoever reads it.
char* PutQuotedText(char* at, TextView text) {
  *at++ = '"';
  // Eight characters at a time while none is a quote; the reads of eight stay
  // inside the text's field (the JSON line proves the same of every field),
  // and what is written past the text is written over by what follows.
  std::size_t i = 0;
  while (i < text.length) {
    std::size_t left = text.length - i;
    std::uint64_t eight;
    std::memcpy(&eight, text.chars + i, 8);
    std::uint64_t quotes = BytesEqualTo(eight, '"');
    if (left < 8) quotes &= (std::uint64_t{1} << (8 * left)) - 1;
    if (quotes == 0) {
      std::memcpy(at, text.chars + i, 8);
      std::size_t taken = left < 8 ? left : 8;
      at += taken;
      i += taken;
      continue;
    }
    std::size_t end = left < 8 ? text.length : i + 8;
    for (; i < end; ++i) {
      char c = static_cast<char>(text.chars[i]);
      *at++ = c;
      if (c == '"') *at++ = '"';
    }
  }
  *at++ = '"';
  return at;
}

char* PutQuotedDate(char* at, RecordDate date, char separator) {
  *at++ = '"';
  at = PutDate(at, date, separator);
  *at++ = '"';
  return at;
}

char* PutQuotedFlags(char* at, FlagSet flags) {
  *at++ = '"';
  at = PutFlags(at, flags);
  *at++ = '"';
  return at;
}

char* PutQuotedChar(char* at, char c) {
  at[0] = '"';
  at[1] = c;
  at[2] = '"';
  return at + 3;
}

// The code's letter between quotes, or an empty quoted field for a value that
// has none; netaddrtype alone keeps a space after its letter.
char* PutQuotedCode(char* at, const char (&letters)[4], std::uint8_t value,
                    bool spaceAfter = false) {
  *at++ = '"';
  if (char letter = CodeLetter(letters, value)) {
    *at++ = letter;
    if (spaceAfter) *at++ = ' ';
  }
  *at++ = '"';
  return at;
}

}  // namespace

// Every field but the first is preceded by its comma.
void FormatDelimitedLine(const UserRecord& record, char separator, TextLine& line) {
  using namespace user;
  char* at = line.bytes;
  at = PutQuotedText(at, ReadText(record, name));
  *at++ = ',';
  at = PutQuotedText(at, ReadText(record, alias));
  *at++ = ',';
  at = PutQuotedDate(at, ReadDate(record, firston), separator);
  *at++ = ',';
  at = PutQuotedDate(at, ReadDate(record, laston), separator);
  *at++ = ',';
  RecordTime time = ReadTime(record, lasttime);
  *at++ = '"';
  at = PutTwoDigits(at, time.hour);
  *at++ = ':';
  at = PutTwoDigits(at, time.minute);
  *at++ = '"';
  *at++ = ',';
  at = PutDecimal(at, ReadInt32(record, calls));
  *at++ = ',';
  at = PutQuotedText(at, ReadText(record, location));
  *at++ = ',';
  at = PutQuotedText(at, ReadText(record, systype));
  *at++ = ',';
  at = PutQuotedText(at, ReadText(record, phoneno));
  *at++ = ',';
  at = PutQuotedFlags(at, ReadFlags(record, pref));
  *at++ = ',';
  at = PutQuotedChar(at, ReadBool(record, nosubprompt) ? 'S' : ' ');
  *at++ = ',';
  at = PutQuotedChar(at, ReadBool(record, nomsgprompt) ? 'M' : ' ');
  *at++ = ',';
  at = PutQuotedDate(at, ReadDate(record, lastmaildate), separator);
  *at++ = ',';
  at = PutQuotedText(at, ReadText(record, netaddrdata));
  *at++ = ',';
  at = PutQuotedCode(at, kNetAddrTypeLetters, ReadCode(record, netaddrtype), true);
  *at++ = ',';
  *at++ = '"';
  if (const char* protocol = InprotoName(ReadCode(record, inproto))) {
    at = PutBytes(at, protocol, kInprotoNameLength);
  }
  *at++ = '"';
  *at++ = ',';
  at = PutQuotedText(at, ReadText(record, subboard));
  *at++ = ',';
  at = PutDecimal(at, ReadByte(record, fproto));
  *at++ = ',';
  at = PutQuotedCode(at, kLogMailLetters, ReadCode(record, logmail));
  *at++ = ',';
  at = PutDecimal(at, ReadByte(record, scrnsize));
  *at++ = ',';
  at = PutQuotedCode(at, kHelpLetters, ReadCode(record, help));
  *at++ = ',';
  at = PutQuotedCode(at, kAnsiModeLetters, ReadCode(record, ansimode));
  *at++ = ',';
  at = PutQuotedFlags(at, ReadFlags(record, attrib));
  *at++ = ',';
  at = PutDecimal(at, ReadInt16(record, msglevel));
  *at++ = ',';
  at = PutDecimal(at, ReadInt16(record, filelevel));
  *at++ = ',';
  at = PutDecimal(at, ReadByte(record, ratio));
  *at++ = ',';
  at = PutDecimal(at, ReadInt16(record, timelimit));
  *at++ = ',';
  at = PutDecimal(at, ReadInt16(record, sesslimit));
  *at++ = ',';
  at = PutQuotedDate(at, ReadDate(record, expiredate), separator);
  *at++ = ',';
  at = PutDecimal(at, ReadInt16(record, timeleft));
  for (Int32Field counter : {uploads, ulcount, downloads, dlcount}) {
    *at++ = ',';
    at = PutDecimal(at, ReadInt32(record, counter));
  }
  *at++ = ',';
  at = PutQuotedCode(at, kListFormatLetters, ReadCode(record, listformat));
  *at++ = ',';
  at = PutQuotedCode(at, kMsgPauseLetters, ReadCode(record, msgpause));
  *at++ = ',';
  at = PutDecimal(at, ReadByte(record, msgfont));
  *at++ = ',';
  at = PutQuotedText(at, ReadText(record, language));
  at = PutBytes(at, "\r\n", 2);
  line.length = static_cast<std::size_t>(at - line.bytes);
}
