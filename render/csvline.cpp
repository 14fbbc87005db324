// The CSV export: the JSON export's values in RFC 4180's form, by the same
// eight-at-a-time scan of the texts.
#include "render/csvline.h"

#include "host/cp437.h"
#include "render/pieces.h"
#include "render/scan.h"

namespace {

// The room every field can take, its comma included.
constexpr std::size_t MostOf(const Column& c) {
  switch (c.kind) {
    case ColumnKind::kText:
      return 1 + 3 + c.size * sizeof(Shown::bytes);  // a guard and the quotes
    case ColumnKind::kFlags:
      return 1 + 2 + 24;
    case ColumnKind::kName:
      return 1 + 2 + c.width;
    default:
      return 1 + 12;  // a number's 11 characters, or a date between quotes
  }
}
constexpr std::size_t MostOfLine() {
  std::size_t total = 12 + 2;  // a record number and its comma; CR LF
  for (const Column& c : kColumns) total += MostOf(c);
  return total;
}
// Each byte of a text puts all four bytes of its entry, and the scan's
// copies eight.
static_assert(MostOfLine() + 8 <= kLineCapacity);

// A text's bytes that are not put as they are: a quote, a control byte, a
// byte of the upper half.
constexpr std::uint64_t SpecialLanes(std::uint64_t lanes) {
  return (lanes & kEveryHighBit) | LanesBelow(lanes, 0x20) | LanesEqualTo(lanes, '"') |
         LanesEqualTo(lanes, 0x7F);
}

bool BeginsFormula(TextView text) {
  if (text.length == 0) return false;
  switch (text.chars[0]) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return true;
    default:
      return false;
  }
}

char* PutText(char* at, TextView text, const CsvStyle& style, int& guarded) {
  *at++ = '"';
  if (style.guardFormulas && BeginsFormula(text)) {
    *at++ = '\'';
    ++guarded;
  }
  const CsvText& table = *style.text;
  at = PutScanned<SpecialLanes>(at, text.chars, text.length, [&](char* to, std::uint8_t c) {
    const Shown& shown = table.byByte[c];
    std::memcpy(to, shown.bytes, sizeof shown.bytes);
    return to + shown.length;
  });
  *at++ = '"';
  return at;
}

template <std::size_t I>
char* PutField(char* at, const UserRecord& record, const CsvStyle& style, int& guarded) {
  constexpr Column c = kColumns[I];
  if constexpr (I > 0) *at++ = ',';
  if constexpr (c.kind == ColumnKind::kText) {
    return PutText(at, ColumnText(record, c), style, guarded);
  } else if constexpr (c.kind == ColumnKind::kDate) {
    RecordDate date = ColumnDate(record, c);
    return IsCalendarDate(date) ? PutQuotedIsoDate(at, date) : at;
  } else if constexpr (c.kind == ColumnKind::kTime) {
    RecordTime time = ColumnTime(record, c);
    return IsClockTime(time) ? PutQuotedTime(at, time) : at;
  } else if constexpr (c.kind == ColumnKind::kNumber) {
    return PutDecimal(at, ColumnNumber(record, c));
  } else if constexpr (c.kind == ColumnKind::kFlags) {
    return PutQuotedFlagLetters(at, ColumnFlags(record, c));
  } else if constexpr (c.kind == ColumnKind::kSwitch) {
    return PutTrueOrFalse(at, ColumnSwitch(record, c));
  } else if constexpr (c.kind == ColumnKind::kLetter) {
    char letter = CodeLetter(c, ColumnCode(record, c));
    return letter == '\0' ? at : PutQuoted(at, &letter, 1);
  } else {
    std::string_view name = TrimmedName(CodeName(c, ColumnCode(record, c)));
    return name.empty() ? at : PutQuoted(at, name.data(), name.size());
  }
}

void DoubleTheQuote(CsvText& text) {
  Shown& quote = text.byByte[static_cast<unsigned char>('"')];
  quote.bytes[0] = quote.bytes[1] = '"';
  quote.length = 2;
}

}  // namespace

CsvText CsvFileText() {
  CsvText text;
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<unsigned char>(b);
    text.byByte[b] = Utf8Shown(b == 0 ? kNulSymbol : Cp437Character(byte));
  }
  DoubleTheQuote(text);
  return text;
}

CsvText CsvTextOf(const TextMap& shown) {
  CsvText text;
  for (int b = 0; b < 256; ++b) text.byByte[b] = shown.byByte[b];
  DoubleTheQuote(text);
  return text;
}

std::string CsvHeader(bool numbered) {
  std::string header = numbered ? "record" : "";
  for (const Column& c : kColumns) {
    if (!header.empty()) header += ',';
    header += c.name;
  }
  return header + "\r\n";
}

int FormatCsvLine(const UserRecord& record, const CsvStyle& style, TextLine& line,
                  std::int32_t number) {
  char* at = line.bytes;
  if (number != 0) {
    at = PutDecimal(at, number);
    *at++ = ',';
  }
  int guarded = 0;
  ForEachColumn([&](auto index) { at = PutField<index()>(at, record, style, guarded); });
  at = PutBytes(at, "\r\n", 2);
  line.length = static_cast<std::size_t>(at - line.bytes);
  return guarded;
}
