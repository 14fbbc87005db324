// The CSV export: the JSON export's values in RFC 4180's form, by the same
// eight-at-a-time scan of the texts.
#include "render/csvline.h"

#include "render/lanes.h"
#include "render/typed.h"
#include "text/codepages.h"

namespace {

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

// The fields of a CSV row: a comma before each but the first, texts always
// between quotes, an empty field where there is no value.
struct CsvValues : DoubleQuotedValues {
  struct State {
    const CsvStyle& style;
    int guarded = 0;
  };
  static constexpr std::size_t kBeforeRoom = 1;
  static constexpr std::size_t kNullRoom = 0;
  // A guard and the quotes; each byte of a text puts all four bytes of its
  // entry.
  static constexpr std::size_t TextRoom(const Column& c) {
    return 3 + c.maxLength * sizeof(Shown::bytes);
  }
  template <std::size_t I>
  static char* Before(char* at, State&, bool first) {
    if (!first) *at++ = ',';
    return at;
  }
  static char* Null(char* at, State&) { return at; }
  static char* Text(char* at, TextView text, State& state) {
    *at++ = '"';
    if (state.style.guardFormulas && BeginsFormula(text)) {
      *at++ = '\'';
      ++state.guarded;
    }
    const CsvText& table = *state.style.text;
    at = PutScanned<SpecialLanes>(at, text.chars, text.length, [&](char* to, std::uint8_t c) {
      const Shown& shown = table.byByte[c];
      std::memcpy(to, shown.bytes, sizeof shown.bytes);
      return to + shown.length;
    });
    *at++ = '"';
    return at;
  }
};
using CsvFormat = Typed<CsvValues>;

// A record number and its comma, CR LF; the scan's copies of eight.
static_assert(RoomOfColumns<CsvFormat>() + 12 + 2 + 8 <= kLineCapacity);

void DoubleTheQuote(CsvText& text) {
  Shown& quote = text.byByte[static_cast<unsigned char>('"')];
  quote.bytes[0] = quote.bytes[1] = '"';
  quote.length = 2;
}

}  // namespace

CsvText CsvFileText(CodePage page) {
  return CsvTextOf(ExportFileMap(page));
}

CsvText CsvTextOf(const TextMap& shown) {
  CsvText text;
  for (int b = 0; b < 256; ++b) text.byByte[b] = shown.byByte[b];
  DoubleTheQuote(text);
  return text;
}

std::string CsvHeader(bool numbered, const ColumnChoice& columns) {
  std::string header = numbered ? "record" : "";
  for (int i = 0; i < (columns.All() ? kColumnCount : columns.count); ++i) {
    if (!header.empty()) header += ',';
    header += kColumns[columns.All() ? i : columns.index[i]].name;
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
  CsvValues::State state{style};
  at = PutChosenColumns<CsvFormat>(at, record, state, *style.columns);
  at = PutBytes(at, "\r\n", 2);
  line.length = static_cast<std::size_t>(at - line.bytes);
  return state.guarded;
}

HostError CsvSink::Begin() {
  std::string header = (bom ? "\xEF\xBB\xBF" : "") + CsvHeader(numbered, columns);
  return OutputBytes(output, header.data(), header.size());
}

HostError CsvSink::Put(std::int32_t number, const UserRecord& record) {
  guarded += static_cast<std::uint64_t>(FormatCsvLine(record, style, line, numbered ? number : 0));
  return OutputBytes(output, line.bytes, line.length);
}
