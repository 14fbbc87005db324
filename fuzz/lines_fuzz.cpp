// Any 256 bytes through the line writers: the fixed line is as long as the
// column rules make it, the delimited line, read back as RFC 4180, has 38
// fields whose texts are the stored texts, the JSON line is one valid UTF-8
// JSON object with the 38 column names as keys, and the CSV row holds the
// JSON object's values (NUL as U+2400, formula-like texts after a "'"), and
// as a UTF-8 terminal shows it no control byte but its CR LF. The same bytes
// as a host text through the conversions the Windows host makes: to UTF-16
// and back is the text as valid UTF-8, and UTF-16 of any units becomes UTF-8
// that decodes to the same units, a lone surrogate as U+FFFD.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "host/terminal.h"
#include "render/csvline.h"
#include "render/delimitedline.h"
#include "render/fixedline.h"
#include "render/jsonline.h"
#include "tests/support/csv.h"
#include "tests/support/json.h"
#include "text/unicode.h"
#include "userfile/schema.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::size_t DecimalLength(std::int32_t value) {
  return std::to_string(value).size();
}

std::size_t TwoDigits(std::uint8_t value) {
  return value < 100 ? 2 : 3;
}

// A number field as stored, decoded here on its own.
std::int32_t Number(const UserRecord& r, const Column& c) {
  const std::uint8_t* b = r.bytes + c.offset;
  if (c.bytes == 4) return static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24);
  if (c.bytes == 2) return static_cast<std::int16_t>(b[0] | b[1] << 8);
  return b[0];
}

std::string Text(const UserRecord& r, const Column& c) {
  std::uint8_t length = r.bytes[c.offset] < c.maxLength ? r.bytes[c.offset] : c.maxLength;
  return std::string(reinterpret_cast<const char*>(r.bytes + c.offset + 1), length);
}

// What a column takes on the fixed line as the column rules give it: its
// width while the value is in range; a number its thresholds' spaces, its
// digits and a space; a code out of its table nothing (the named code its
// space).
std::size_t FixedColumnLength(const UserRecord& r, const Column& c) {
  const std::uint8_t* b = r.bytes + c.offset;
  std::size_t space = c.joined ? 0 : 1;
  switch (c.kind) {
    case ColumnKind::kDate:
      return TwoDigits(b[1]) + TwoDigits(b[2]) + 2 + 2 + space;  // the year's last two digits
    case ColumnKind::kTime:
      return TwoDigits(b[0]) + TwoDigits(b[1]) + 1 + space;
    case ColumnKind::kNumber: {
      std::int32_t value = Number(r, c);
      std::size_t spaces = 0;
      std::int32_t threshold = 10;
      for (int k = 1; k < c.width; ++k, threshold *= 10) spaces += value < threshold ? 1 : 0;
      return spaces + DecimalLength(value) + 1;
    }
    case ColumnKind::kLetter:
      return b[0] < c.letters.size() ? 1 + space : 0;
    case ColumnKind::kName:
      return (b[0] < c.names.size() ? c.width : 0) + 1;
    default:
      return c.width + space;
  }
}

std::size_t FixedLength(const UserRecord& r) {
  std::size_t length = 2;
  for (const Column& c : kColumns) length += FixedColumnLength(r, c);
  return length;
}

// The CSV field of a JSON value, as the JSON export's reader sees it.
std::string CsvOfJson(const JsonValue& value, bool text) {
  switch (value.kind) {
    case JsonValue::Kind::kNull:
      return "";
    case JsonValue::Kind::kTrue:
      return "true";
    case JsonValue::Kind::kFalse:
      return "false";
    default:
      break;
  }
  std::string cell;
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  if (text && !value.text.empty() && kFormulaStarts.find(value.text[0]) != kFormulaStarts.npos) {
    cell = "'";
  }
  for (char c : value.text) cell += c == '\0' ? std::string("\xE2\x90\x80") : std::string(1, c);
  return cell;
}

void CheckCsv(const UserRecord& record, const JsonObject& object) {
  static const CsvText fileText = CsvFileText();
  static const CsvText terminalText = CsvTextOf(MapOfForm(TextForm::kUtf8));
  TextLine row;
  FormatCsvLine(record, CsvStyle{&fileText, true}, row);
  Check(row.length < kLineCapacity && row.bytes[row.length - 2] == '\r' &&
        row.bytes[row.length - 1] == '\n');
  auto fields = ParseCsvLine(std::string(row.bytes, row.length - 2));
  Check(fields.has_value() && fields->size() == kColumnCount);
  for (int i = 0; i < kColumnCount; ++i) {
    const auto& field = (*fields)[static_cast<std::size_t>(i)];
    const JsonValue& value = object[static_cast<std::size_t>(i)].second;
    bool text = kColumns[i].kind == ColumnKind::kText;
    Check(field.text == CsvOfJson(value, text));
    Check(field.quoted == (value.kind == JsonValue::Kind::kString));
  }
  FormatCsvLine(record, CsvStyle{&terminalText, false}, row);
  for (std::size_t i = 0; i + 2 < row.length; ++i) {
    auto b = static_cast<unsigned char>(row.bytes[i]);
    Check(b >= 0x20 && b != 0x7F);
  }
}

// Whether the text is UTF-8 throughout.
bool ValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = Utf8SequenceLength(text.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void CheckTextConversions(const std::uint8_t* data, std::size_t size) {
  const CodePage page = kCodePages[size % kCodePageCount];
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string utf8 = Utf8OfHostText(text, page);
  Check(ValidUtf8(utf8));
  Check(Utf8OfUtf16(Utf16OfText(text, page)) == utf8);

  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  const std::string back = Utf8OfUtf16(units);
  Check(ValidUtf8(back));
  std::u16string sound = units;
  for (std::size_t i = 0; i < sound.size(); ++i) {
    bool high = sound[i] >= 0xD800 && sound[i] <= 0xDBFF;
    bool low = sound[i] >= 0xDC00 && sound[i] <= 0xDFFF;
    if (high && i + 1 < sound.size() && sound[i + 1] >= 0xDC00 && sound[i + 1] <= 0xDFFF) {
      ++i;
    } else if (high || low) {
      sound[i] = 0xFFFD;
    }
  }
  Check(Utf16OfText(back, page) == sound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  UserRecord record{};
  std::memcpy(record.bytes, data, size < sizeof record.bytes ? size : sizeof record.bytes);
  char separator = size > 256 && (data[256] & 1) ? '/' : '-';

  TextLine fixed;
  FormatFixedLine(record, separator, fixed);
  Check(fixed.length == FixedLength(record));
  Check(fixed.bytes[fixed.length - 2] == '\r' && fixed.bytes[fixed.length - 1] == '\n');

  TextLine delimited;
  FormatDelimitedLine(record, separator, delimited);
  Check(delimited.length < kLineCapacity);
  Check(delimited.bytes[delimited.length - 2] == '\r' &&
        delimited.bytes[delimited.length - 1] == '\n');
  auto fields = ParseCsvLine(std::string(delimited.bytes, delimited.length - 2));
  Check(fields.has_value() && fields->size() == kColumnCount);
  for (int i = 0; i < kColumnCount; ++i) {
    const Column& c = kColumns[i];
    const auto& field = (*fields)[static_cast<std::size_t>(i)];
    if (c.kind == ColumnKind::kText) Check(field.quoted && field.text == Text(record, c));
    if (c.kind == ColumnKind::kNumber)
      Check(!field.quoted && field.text == std::to_string(Number(record, c)));
  }

  TextLine json;
  FormatJsonLine(record, json);
  Check(json.length > 0 && json.length < kLineCapacity && json.bytes[json.length - 1] == '\n');
  auto object = ParseJsonObject(std::string(json.bytes, json.length - 1));
  Check(object.has_value() && object->size() == kColumnCount);
  for (int i = 0; i < kColumnCount; ++i) {
    Check((*object)[static_cast<std::size_t>(i)].first == kColumns[i].name);
  }
  CheckCsv(record, *object);
  CheckTextConversions(data, size);
  return 0;
}
