// The delimited export line, field by field as the schema states them.
#include "render/delimitedline.h"

#include "render/columns.h"
#include "render/lanes.h"
#include "render/legend.h"

namespace {

constexpr std::uint64_t QuoteLanes(std::uint64_t lanes) {
  return LanesEqualTo(lanes, '"');
}

// A stored text between quotes. A quote inside it is doubled: written as
// stored, a name chosen with '"' and ',' in it would shift every later field
// of the export for whoever reads it. The reads of eight stay inside the
// text's field (the JSON line proves it of every field).
char* PutQuotedText(char* at, TextView text) {
  *at++ = '"';
  at = PutScanned<QuoteLanes>(at, text.chars, text.length, [](char* to, std::uint8_t c) {
    *to++ = static_cast<char>(c);
    if (c == '"') *to++ = '"';
    return to;
  });
  *at++ = '"';
  return at;
}

// The delimited line's fields: a comma before each but the first; numbers
// bare, everything else between quotes, a code without a letter or name an
// empty quoted field.
struct DelimitedFormat {
  struct State {
    char separator;
  };
  template <std::size_t I>
  static char* Before(char* at, State&, bool first) {
    if (!first) *at++ = ',';
    return at;
  }
  template <std::size_t I>
  static char* Text(char* at, TextView text, State&) {
    return PutQuotedText(at, text);
  }
  template <std::size_t I>
  static char* Number(char* at, std::int32_t value, State&) {
    return PutDecimal(at, value);
  }
  template <std::size_t I>
  static char* Date(char* at, RecordDate date, State& state) {
    *at++ = '"';
    at = PutDate(at, date, state.separator);
    *at++ = '"';
    return at;
  }
  template <std::size_t I>
  static char* Time(char* at, RecordTime time, State&) {
    *at++ = '"';
    at = PutTime(at, time);
    *at++ = '"';
    return at;
  }
  template <std::size_t I>
  static char* Flags(char* at, FlagSet flags, State&) {
    *at++ = '"';
    at = PutFlags(at, flags);
    *at++ = '"';
    return at;
  }
  template <std::size_t I>
  static char* Switch(char* at, bool on, State&) {
    const char shown = on ? kColumns[I].letters[0] : ' ';
    return PutQuoted(at, &shown, 1);
  }
  template <std::size_t I>
  static char* Letter(char* at, char letter, State&) {
    *at++ = '"';
    if (letter != '\0') {
      *at++ = letter;
      if (kColumns[I].spacedInDelimited) *at++ = ' ';
    }
    *at++ = '"';
    return at;
  }
  template <std::size_t I>
  static char* Name(char* at, std::string_view name, State&) {
    return PutQuoted(at, name.data(), name.size());
  }

  // The most a field can put, its comma included: a text full of quotes,
  // each doubled, between its quotes; a number's longest decimal form; a
  // date three times three digits between quotes.
  static constexpr std::size_t Room(const Column& c) {
    switch (c.kind) {
      case ColumnKind::kText:
        return 1 + 2 + 2u * c.maxLength;
      case ColumnKind::kDate:
        return 1 + 2 + 11;
      case ColumnKind::kTime:
        return 1 + 2 + 7;
      case ColumnKind::kNumber:
        return 1 + 11;
      default:
        return 1 + 2 + c.width + 1u;
    }
  }
};
// CR LF, and the text copies put eight bytes and keep fewer.
static_assert(RoomOfColumns<DelimitedFormat>() + 2 + 8 <= kLineCapacity);

}  // namespace

void FormatDelimitedLine(const UserRecord& record, char separator, TextLine& line) {
  DelimitedFormat::State state{separator};
  char* at = PutColumns<DelimitedFormat>(line.bytes, record, state);
  at = PutBytes(at, "\r\n", 2);
  line.length = static_cast<std::size_t>(at - line.bytes);
}

HostError DelimitedSink::Begin() {
  return WriteLegends(output, legends);
}

HostError DelimitedSink::Put(std::int32_t, const UserRecord& record) {
  FormatDelimitedLine(record, separator, line);
  return OutputBytes(output, line.bytes, line.length);
}
