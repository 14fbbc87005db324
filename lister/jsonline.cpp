// The JSON Lines export: a small writer of its own, by tables built at
// compile time, so that an object costs about what a fixed-column line does.
#include "lister/jsonline.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "columns/columns.h"
#include "lister/codes.h"
#include "lister/textline.h"

namespace {

// Code page 437's upper half, byte 0x80 on, as Unicode.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// What each stored byte becomes inside a JSON string: itself, an escape, or
// the UTF-8 of its code page 437 character. Eight bytes each, so that one
// copy of eight puts any of them.
struct Encoded {
  char bytes[8] = {};
  std::uint8_t length = 0;
};

struct TextTable {
  Encoded byByte[256];
  constexpr TextTable() : byByte() {
    constexpr char kHex[] = "0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
      Encoded& e = byByte[b];
      if (b < 0x20) {
        const char escape[] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]};
        for (int i = 0; i < 6; ++i) e.bytes[i] = escape[i];
        e.length = 6;
      } else if (b == '"' || b == '\\') {
        e.bytes[0] = '\\';
        e.bytes[1] = static_cast<char>(b);
        e.length = 2;
      } else if (b < 0x80) {
        e.bytes[0] = static_cast<char>(b);
        e.length = 1;
      } else {
        char16_t u = kCp437High[b - 0x80];
        if (u < 0x800) {
          e.bytes[0] = static_cast<char>(0xC0 | (u >> 6));
          e.bytes[1] = static_cast<char>(0x80 | (u & 0x3F));
          e.length = 2;
        } else {
          e.bytes[0] = static_cast<char>(0xE0 | (u >> 12));
          e.bytes[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
          e.bytes[2] = static_cast<char>(0x80 | (u & 0x3F));
          e.length = 3;
        }
      }
    }
  }
};
constexpr TextTable kText;
constexpr std::size_t kMaxEncoded = 6;

// The key of each column in order, with its quotes, its colon and the comma
// or brace before it: {"name": ,"alias": ...
struct Key {
  char text[kMaxColumnName + 5] = {};
  std::uint8_t length = 0;
};
struct KeyTable {
  Key keys[kColumnCount];
  constexpr KeyTable() : keys() {
    for (int i = 0; i < kColumnCount; ++i) {
      Key& key = keys[i];
      std::size_t at = 0;
      key.text[at++] = i == 0 ? '{' : ',';
      key.text[at++] = '"';
      for (char c : kColumns[i].name) key.text[at++] = c;
      key.text[at++] = '"';
      key.text[at++] = ':';
      key.length = static_cast<std::uint8_t>(at);
    }
  }
};
constexpr KeyTable kKeys;

// The room every value can take: every text at six characters a byte, and
// the rest at their widest.
constexpr std::size_t KeysLength() {
  std::size_t total = 0;
  for (const Key& key : kKeys.keys) total += key.length;
  return total;
}
constexpr std::size_t kTextBytes = 25 + 25 + 20 + 15 + 12 + 40 + 8 + 8;
constexpr std::size_t kMaxJsonLine = KeysLength() + 8 * 2 + kTextBytes * kMaxEncoded + 4 * 12 + 7 +
                                     5 * 11 + 5 * 6 + 4 * 3 + 2 * 26 + 2 * 5 + 7 * 8 + 2;
// The writers copy whole table entries (up to 17 bytes) and move on by what
// they hold, so the last one needs that much room past the line.
constexpr std::size_t kCopySlack = 32;
static_assert(kMaxJsonLine + kCopySlack <= kJsonLineCapacity);

char* PutKey(char* at, int column) {
  const Key& key = kKeys.keys[column];
  std::memcpy(at, key.text, sizeof key.text);
  return at + key.length;
}

char* PutLiteral(char* at, const char* text, std::size_t length) {
  std::memcpy(at, text, length);
  return at + length;
}

char* PutNull(char* at) {
  return PutLiteral(at, "null", 4);
}

// Whether any of the eight bytes (lowest first) needs more than itself in a
// JSON string: a control character, a byte of the upper half, '"' or '\'.
constexpr std::uint64_t SpecialBytes(std::uint64_t w) {
  return (w & kEveryHighBit) | ((w - 0x20 * kEveryByte) & ~w & kEveryHighBit) |
         BytesEqualTo(w, '"') | BytesEqualTo(w, '\\');
}

char* PutEncoded(char* at, std::uint8_t c) {
  const Encoded& e = kText.byByte[c];
  std::memcpy(at, e.bytes, sizeof e.bytes);
  return at + e.length;
}

// Most stored characters are plain ASCII: eight at a time are tested and, when
// none needs more, put as they are. The reads of eight may pass the text's
// length but never its field's place in the record (see below).
char* PutString(char* at, TextView text) {
  *at++ = '"';
  std::size_t i = 0;
  while (i < text.length) {
    std::size_t left = text.length - i;
    std::uint64_t eight;
    std::memcpy(&eight, text.chars + i, 8);
    std::uint64_t special = SpecialBytes(eight);
    if (left < 8) special &= (std::uint64_t{1} << (8 * left)) - 1;
    if (std::endian::native == std::endian::little && special == 0) {
      std::memcpy(at, &eight, 8);
      std::size_t taken = left < 8 ? left : 8;
      at += taken;
      i += taken;
      continue;
    }
    std::size_t end = left < 8 ? text.length : i + 8;
    for (; i < end; ++i) at = PutEncoded(at, text.chars[i]);
  }
  *at++ = '"';
  return at;
}

// Every text field's eight-byte reads stay inside the record.
constexpr bool ReadsStayInTheRecord(std::initializer_list<TextField> fields) {
  for (TextField field : fields) {
    if (field.offset + 1 + (field.max + 7) / 8 * 8 > kUserRecordSize) return false;
  }
  return true;
}
static_assert(ReadsStayInTheRecord({user::name, user::alias, user::location, user::systype,
                                    user::phoneno, user::netaddrdata, user::subboard,
                                    user::language}));

char* PutTwo(char* at, int value) {
  std::memcpy(at, kDigitPairs.text + 2 * value, 2);
  return at + 2;
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A date whose bytes name a day of the calendar; all zeros do not.
bool IsRealDate(RecordDate date) {
  constexpr std::uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.month < 1 || date.month > 12 || date.day < 1) return false;
  int days = kDays[date.month - 1] + (date.month == 2 && IsLeapYear(1900 + date.year) ? 1 : 0);
  return date.day <= days;
}

char* PutDate(char* at, RecordDate date) {
  if (!IsRealDate(date)) return PutNull(at);
  *at++ = '"';
  at = PutTwo(at, 19 + date.year / 100);
  at = PutTwo(at, date.year % 100);
  *at++ = '-';
  at = PutTwo(at, date.month);
  *at++ = '-';
  at = PutTwo(at, date.day);
  *at++ = '"';
  return at;
}

char* PutTime(char* at, RecordTime time) {
  if (time.hour > 23 || time.minute > 59) return PutNull(at);
  *at++ = '"';
  at = PutTwo(at, time.hour);
  *at++ = ':';
  at = PutTwo(at, time.minute);
  *at++ = '"';
  return at;
}

// The letters of the set flags of each byte of the set, packed lowest first:
// eight flags at a time, each chunk's letters eight further on.
struct FlagLetterTable {
  std::uint64_t letters[256] = {};
  std::uint8_t count[256] = {};
  constexpr FlagLetterTable() {
    for (int value = 0; value < 256; ++value) {
      int k = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if (value & (1 << bit))
          letters[value] |= static_cast<std::uint64_t>('A' + bit) << (8 * k++);
      }
      count[value] = static_cast<std::uint8_t>(k);
    }
  }
};
constexpr FlagLetterTable kFlagLetters;

char* PutFlagLetters(char* at, FlagSet flags) {
  *at++ = '"';
  std::uint32_t shown = flags.bits >> 1;  // flag n is bit n
  for (int chunk = 0; chunk < 3; ++chunk) {
    std::uint8_t value = static_cast<std::uint8_t>(shown >> (8 * chunk));
    std::uint64_t letters = kFlagLetters.letters[value] + 0x0808080808080808ULL * chunk;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at, &letters, 8);
    } else {
      for (int i = 0; i < 8; ++i) at[i] = static_cast<char>(letters >> (8 * i));
    }
    at += kFlagLetters.count[value];
  }
  *at++ = '"';
  return at;
}

char* PutBool(char* at, bool value) {
  return value ? PutLiteral(at, "true", 4) : PutLiteral(at, "false", 5);
}

char* PutCode(char* at, const char (&letters)[4], std::uint8_t value) {
  char letter = CodeLetter(letters, value);
  if (letter == '\0') return PutNull(at);
  at[0] = '"';
  at[1] = letter;
  at[2] = '"';
  return at + 3;
}

// The protocol's name without the spaces that pad it to its column.
char* PutProtocol(char* at, std::uint8_t value) {
  const char* name = InprotoName(value);
  if (name == nullptr) return PutNull(at);
  std::size_t length = kInprotoNameLength;
  while (length > 0 && name[length - 1] == ' ') --length;
  *at++ = '"';
  at = PutLiteral(at, name, length);
  *at++ = '"';
  return at;
}

}  // namespace

void FormatJsonLine(const UserRecord& record, JsonLine& line) {
  using namespace user;
  char* at = line.bytes;
  int column = 0;
  auto key = [&]() { at = PutKey(at, column++); };
  key(), at = PutString(at, ReadText(record, name));
  key(), at = PutString(at, ReadText(record, alias));
  key(), at = PutDate(at, ReadDate(record, firston));
  key(), at = PutDate(at, ReadDate(record, laston));
  key(), at = PutTime(at, ReadTime(record, lasttime));
  key(), at = PutDecimal(at, ReadInt32(record, calls));
  key(), at = PutString(at, ReadText(record, location));
  key(), at = PutString(at, ReadText(record, systype));
  key(), at = PutString(at, ReadText(record, phoneno));
  key(), at = PutFlagLetters(at, ReadFlags(record, pref));
  key(), at = PutBool(at, ReadBool(record, nosubprompt));
  key(), at = PutBool(at, ReadBool(record, nomsgprompt));
  key(), at = PutDate(at, ReadDate(record, lastmaildate));
  key(), at = PutString(at, ReadText(record, netaddrdata));
  key(), at = PutCode(at, kNetAddrTypeLetters, ReadCode(record, netaddrtype));
  key(), at = PutProtocol(at, ReadCode(record, inproto));
  key(), at = PutString(at, ReadText(record, subboard));
  key(), at = PutDecimal(at, ReadByte(record, fproto));
  key(), at = PutCode(at, kLogMailLetters, ReadCode(record, logmail));
  key(), at = PutDecimal(at, ReadByte(record, scrnsize));
  key(), at = PutCode(at, kHelpLetters, ReadCode(record, help));
  key(), at = PutCode(at, kAnsiModeLetters, ReadCode(record, ansimode));
  key(), at = PutFlagLetters(at, ReadFlags(record, attrib));
  key(), at = PutDecimal(at, ReadInt16(record, msglevel));
  key(), at = PutDecimal(at, ReadInt16(record, filelevel));
  key(), at = PutDecimal(at, ReadByte(record, ratio));
  key(), at = PutDecimal(at, ReadInt16(record, timelimit));
  key(), at = PutDecimal(at, ReadInt16(record, sesslimit));
  key(), at = PutDate(at, ReadDate(record, expiredate));
  key(), at = PutDecimal(at, ReadInt16(record, timeleft));
  key(), at = PutDecimal(at, ReadInt32(record, uploads));
  key(), at = PutDecimal(at, ReadInt32(record, ulcount));
  key(), at = PutDecimal(at, ReadInt32(record, downloads));
  key(), at = PutDecimal(at, ReadInt32(record, dlcount));
  key(), at = PutCode(at, kListFormatLetters, ReadCode(record, listformat));
  key(), at = PutCode(at, kMsgPauseLetters, ReadCode(record, msgpause));
  key(), at = PutDecimal(at, ReadByte(record, msgfont));
  key(), at = PutString(at, ReadText(record, language));
  *at++ = '}';
  *at++ = '\n';
  line.length = static_cast<std::size_t>(at - line.bytes);
}
