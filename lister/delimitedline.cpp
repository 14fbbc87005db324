// The delimited export line of a user record.
#include "lister/delimitedline.h"

#include <cstring>

#include "lister/codes.h"
#include "lister/fixedline.h"
#include "lister/linesink.h"

namespace {

// Every field but the first, which starts the line, follows a comma.
void Separate(TextLine& line) {
  if (line.length > 0) AppendChar(line, ',');
}

void OpenQuote(TextLine& line) {
  Separate(line);
  AppendChar(line, '"');
}
void CloseQuote(TextLine& line) {
  AppendChar(line, '"');
}

// A stored text between quotes. A quote inside it is doubled: written as
// stored, a name chosen with '"' and ',' in it would shift every later field
// of the export for whoever reads it.
void WriteQuotedText(TextLine& line, TextView text) {
  OpenQuote(line);
  const std::uint8_t* rest = text.chars;
  std::size_t left = text.length;
  while (const void* quote = std::memchr(rest, '"', left)) {
    std::size_t before =
        static_cast<std::size_t>(static_cast<const std::uint8_t*>(quote) - rest) + 1;
    AppendBytes(line, rest, before);
    AppendChar(line, '"');
    rest += before;
    left -= before;
  }
  AppendBytes(line, rest, left);
  CloseQuote(line);
}

void WriteQuotedDate(TextLine& line, RecordDate date) {
  OpenQuote(line);
  WriteDate(line, date);
  CloseQuote(line);
}

void WriteQuotedFlags(TextLine& line, FlagSet flags) {
  OpenQuote(line);
  WriteFlags(line, flags);
  CloseQuote(line);
}

void WriteQuotedChar(TextLine& line, char c) {
  OpenQuote(line);
  AppendChar(line, c);
  CloseQuote(line);
}

// The code's letter between quotes, or an empty quoted field for a value that
// has none; netaddrtype alone keeps a space after its letter.
void WriteQuotedCode(TextLine& line, const char (&letters)[4], std::uint8_t value,
                     bool spaceAfter = false) {
  OpenQuote(line);
  if (char letter = CodeLetter(letters, value)) {
    AppendChar(line, letter);
    if (spaceAfter) AppendChar(line, ' ');
  }
  CloseQuote(line);
}

void WriteBare(TextLine& line, std::int32_t value) {
  Separate(line);
  AppendDecimal(line, value);
}

}  // namespace

void FormatDelimitedLine(const UserRecord& record, TextLine& line) {
  using namespace user;
  line.StartLine();
  WriteQuotedText(line, ReadText(record, name));
  WriteQuotedText(line, ReadText(record, alias));
  WriteQuotedDate(line, ReadDate(record, firston));
  WriteQuotedDate(line, ReadDate(record, laston));
  RecordTime time = ReadTime(record, lasttime);
  OpenQuote(line);
  WriteTwoDigits(line, time.hour);
  AppendChar(line, ':');
  WriteTwoDigits(line, time.minute);
  CloseQuote(line);
  WriteBare(line, ReadInt32(record, calls));
  WriteQuotedText(line, ReadText(record, location));
  WriteQuotedText(line, ReadText(record, systype));
  WriteQuotedText(line, ReadText(record, phoneno));
  WriteQuotedFlags(line, ReadFlags(record, pref));
  WriteQuotedChar(line, ReadBool(record, nosubprompt) ? 'S' : ' ');
  WriteQuotedChar(line, ReadBool(record, nomsgprompt) ? 'M' : ' ');
  WriteQuotedDate(line, ReadDate(record, lastmaildate));
  WriteQuotedText(line, ReadText(record, netaddrdata));
  WriteQuotedCode(line, kNetAddrTypeLetters, ReadCode(record, netaddrtype), true);
  OpenQuote(line);
  if (const char* protocol = InprotoName(ReadCode(record, inproto))) {
    AppendBytes(line, protocol, kInprotoNameLength);
  }
  CloseQuote(line);
  WriteQuotedText(line, ReadText(record, subboard));
  WriteBare(line, ReadByte(record, fproto));
  WriteQuotedCode(line, kLogMailLetters, ReadCode(record, logmail));
  WriteBare(line, ReadByte(record, scrnsize));
  WriteQuotedCode(line, kHelpLetters, ReadCode(record, help));
  WriteQuotedCode(line, kAnsiModeLetters, ReadCode(record, ansimode));
  WriteQuotedFlags(line, ReadFlags(record, attrib));
  WriteBare(line, ReadInt16(record, msglevel));
  WriteBare(line, ReadInt16(record, filelevel));
  WriteBare(line, ReadByte(record, ratio));
  WriteBare(line, ReadInt16(record, timelimit));
  WriteBare(line, ReadInt16(record, sesslimit));
  WriteQuotedDate(line, ReadDate(record, expiredate));
  WriteBare(line, ReadInt16(record, timeleft));
  WriteBare(line, ReadInt32(record, uploads));
  WriteBare(line, ReadInt32(record, ulcount));
  WriteBare(line, ReadInt32(record, downloads));
  WriteBare(line, ReadInt32(record, dlcount));
  WriteQuotedCode(line, kListFormatLetters, ReadCode(record, listformat));
  WriteQuotedCode(line, kMsgPauseLetters, ReadCode(record, msgpause));
  WriteBare(line, ReadByte(record, msgfont));
  WriteQuotedText(line, ReadText(record, language));
  AppendBytes(line, "\r\n", 2);
}

void WriteDelimitedLine(const UserRecord& record) {
  TextLine line;
  FormatDelimitedLine(record, line);
  EmitLine(line);
}
