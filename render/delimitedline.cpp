// The delimited export line, field by field as the schema states them.
#include "render/delimitedline.h"

#include "render/pieces.h"
#include "render/scan.h"

namespace {

// The most a field can put, its comma included: a text full of quotes, each
// doubled, between its quotes; a number's longest decimal form; a date three
// times three digits between quotes.
constexpr std::size_t MostOf(const Column& c) {
  switch (c.kind) {
    case ColumnKind::kText:
      return 1 + 2 + 2u * c.size;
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
constexpr std::size_t MostOfLine() {
  std::size_t total = 2;  // CR LF
  for (const Column& c : kColumns) total += MostOf(c);
  return total;
}
// The text copies put eight bytes and keep fewer.
static_assert(MostOfLine() + 8 <= kLineCapacity);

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

// One field, the comma before it but for the first. Codes without a letter
// or name give an empty quoted field.
template <std::size_t I>
char* PutField(char* at, const UserRecord& record, char separator) {
  constexpr Column c = kColumns[I];
  if constexpr (I > 0) *at++ = ',';
  if constexpr (c.kind == ColumnKind::kText) return PutQuotedText(at, ColumnText(record, c));
  if constexpr (c.kind == ColumnKind::kNumber) return PutDecimal(at, ColumnNumber(record, c));
  *at++ = '"';
  if constexpr (c.kind == ColumnKind::kDate) {
    at = PutDate(at, ColumnDate(record, c), separator);
  } else if constexpr (c.kind == ColumnKind::kTime) {
    at = PutTime(at, ColumnTime(record, c));
  } else if constexpr (c.kind == ColumnKind::kFlags) {
    at = PutFlags(at, ColumnFlags(record, c));
  } else if constexpr (c.kind == ColumnKind::kSwitch) {
    *at++ = ColumnSwitch(record, c) ? c.letters[0] : ' ';
  } else if constexpr (c.kind == ColumnKind::kLetter) {
    if (char letter = CodeLetter(c, ColumnCode(record, c))) {
      *at++ = letter;
      if (c.spacedInDelimited) *at++ = ' ';
    }
  } else {
    std::string_view name = CodeName(c, ColumnCode(record, c));
    if (!name.empty()) at = PutBytes(at, name.data(), name.size());
  }
  *at++ = '"';
  return at;
}

}  // namespace

void FormatDelimitedLine(const UserRecord& record, char separator, TextLine& line) {
  char* at = line.bytes;
  ForEachColumn([&](auto index) { at = PutField<index()>(at, record, separator); });
  at = PutBytes(at, "\r\n", 2);
  line.length = static_cast<std::size_t>(at - line.bytes);
}
