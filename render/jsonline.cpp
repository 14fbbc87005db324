// The JSON Lines export: a small writer of its own, by tables built at
// compile time, so that an object costs about what a fixed-column line does.
#include "render/jsonline.h"

#include <array>
#include <utility>

#include "render/lanes.h"
#include "render/typed.h"
#include "text/codepages.h"
#include "text/forms.h"
#include "text/unicode.h"

namespace {

// What each stored byte becomes inside a JSON string: itself, an escape, or
// the UTF-8 of its code page 437 character. Eight bytes each, so that one
// copy of eight puts any of them.
struct Encoded {
  char bytes[8] = {};
  std::uint8_t length = 0;
};

struct TextTable {
  Encoded byByte[256];
  explicit constexpr TextTable(CodePage page) : byByte() {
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
      } else {
        const Shown shown = ExportShown(static_cast<unsigned char>(b), page);
        for (int i = 0; i < shown.length; ++i) e.bytes[i] = shown.bytes[i];
        e.length = shown.length;
      }
    }
  }
};
// One table a code page of the code pages' table, built at compile time.
template <std::size_t... I>
constexpr std::array<TextTable, sizeof...(I)> TextTables(std::index_sequence<I...>) {
  return {TextTable(kCodePages[I])...};
}
constexpr auto kTexts = TextTables(std::make_index_sequence<kCodePageCount>());

const TextTable& TextTableOf(CodePage page) {
  return kTexts[CodePageIndex(page)];
}
constexpr std::size_t kMaxEncoded = 6;

// The key of each column, with its quotes, its colon and the brace that
// opens the object or the comma after a value before it: {"name": ,"alias":
struct Key {
  char text[kMaxColumnName + 5] = {};
  std::uint8_t length = 0;
};
struct KeyTable {
  Key keys[kColumnCount];
  explicit constexpr KeyTable(char before) : keys() {
    for (int i = 0; i < kColumnCount; ++i) {
      Key& key = keys[i];
      std::size_t at = 0;
      key.text[at++] = before;
      key.text[at++] = '"';
      for (char c : kColumns[i].name) key.text[at++] = c;
      key.text[at++] = '"';
      key.text[at++] = ':';
      key.length = static_cast<std::uint8_t>(at);
    }
  }
};
constexpr KeyTable kFirstKeys('{');
constexpr KeyTable kKeys(',');

char* PutKey(char* at, int column, bool first) {
  const Key& key = (first ? kFirstKeys : kKeys).keys[column];
  std::memcpy(at, key.text, sizeof key.text);
  return at + key.length;
}

// Whether any of the eight bytes needs more than itself in a JSON string: a
// control character, a byte of the upper half, '"' or '\'.
constexpr std::uint64_t SpecialLanes(std::uint64_t lanes) {
  return (lanes & kEveryHighBit) | LanesBelow(lanes, 0x20) | LanesEqualTo(lanes, '"') |
         LanesEqualTo(lanes, '\\');
}

char* PutEncoded(char* at, const TextTable& table, std::uint8_t c) {
  const Encoded& e = table.byByte[c];
  std::memcpy(at, e.bytes, sizeof e.bytes);
  return at + e.length;
}

// The values of a JSON object: each after its key, texts as strings of
// their characters decoded, null where there is no value.
struct JsonValues : DoubleQuotedValues {
  struct State {
    const TextTable& text;
  };
  static constexpr std::size_t kBeforeRoom = kMaxColumnName + 5;
  static constexpr std::size_t kNullRoom = 4;
  static constexpr std::size_t TextRoom(const Column& c) { return 2 + c.maxLength * kMaxEncoded; }
  template <std::size_t I>
  static char* Before(char* at, State&, bool first) {
    return PutKey(at, static_cast<int>(I), first);
  }
  static char* Null(char* at, State&) { return PutBytes(at, "null", 4); }
  // Most stored characters are plain ASCII: eight at a time are tested and,
  // when none needs more, put as they are.
  static char* Text(char* at, TextView text, State& state) {
    *at++ = '"';
    at = PutScanned<SpecialLanes>(at, text.chars, text.length, [&](char* to, std::uint8_t c) {
      return PutEncoded(to, state.text, c);
    });
    *at++ = '"';
    return at;
  }
};
using JsonFormat = Typed<JsonValues>;

// The writers copy whole table entries (up to 17 bytes) and move on by what
// they hold, so the last one needs that much room past the line; 2 for "}"
// and LF, 22 for a record number's key and value.
constexpr std::size_t kCopySlack = 32;
static_assert(RoomOfColumns<JsonFormat>() + 2 + 22 + kCopySlack <= kLineCapacity);

// Every text field's eight-byte reads stay inside the record.
constexpr bool ReadsStayInTheRecord() {
  for (const Column& c : kColumns) {
    if (c.kind == ColumnKind::kText && c.offset + 1 + (c.maxLength + 7) / 8 * 8 > kUserRecordSize) {
      return false;
    }
  }
  return true;
}
static_assert(ReadsStayInTheRecord());

}  // namespace

void FormatJsonLine(const UserRecord& record, TextLine& line, std::int32_t number,
                    const JsonStyle& style) {
  char* at = line.bytes;
  if (number != 0) {
    at = PutBytes(at, "{\"record\":", 10);
    at = PutDecimal(at, number);
  }
  char* first = at;
  JsonValues::State state{TextTableOf(style.page)};
  at = PutChosenColumns<JsonFormat>(at, record, state, *style.columns);
  // After the record number the first column's key follows a comma.
  if (number != 0) *first = ',';
  at = PutBytes(at, "}\n", 2);
  line.length = static_cast<std::size_t>(at - line.bytes);
}

void AddJsonString(std::string& out, std::string_view dosText, CodePage page) {
  const TextTable& table = TextTableOf(page);
  out += '"';
  for (char c : dosText) {
    const Encoded& e = table.byByte[static_cast<std::uint8_t>(c)];
    out.append(e.bytes, e.length);
  }
  out += '"';
}

void AddJsonStringOfHostText(std::string& out, std::string_view text, CodePage page) {
  out += '"';
  for (char c : Utf8OfHostText(text, page)) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Below 0x80 a byte is its own character, which every table escapes as
    // JSON needs; UTF-8's other bytes pass as they are.
    if (byte < 0x80) {
      const Encoded& e = kTexts[0].byByte[byte];
      out.append(e.bytes, e.length);
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string JsonStringOfHostText(std::string_view text, CodePage page) {
  std::string out;
  AddJsonStringOfHostText(out, text, page);
  return out;
}

HostError JsonSink::Put(std::int32_t number, const UserRecord& record) {
  FormatJsonLine(record, line, numbered ? number : 0, style);
  return OutputBytes(output, line.bytes, line.length);
}
