// The fixed-column line, column by column as the schema states them.
#include "render/fixedline.h"

#include "render/pieces.h"

namespace {

// The most a column can put, its space included: a text its field; a
// number every space of its thresholds, then its longest decimal form (a
// byte 3 digits, 16 bits a sign and 5, 32 bits a sign and 10); a date three
// times three digits.
constexpr std::size_t MostOf(const Column& c) {
  switch (c.kind) {
    case ColumnKind::kNumber:
      return c.size == 1 ? 4u : c.width - 1u + (c.size == 2 ? 6u : 11u) + 1u;
    case ColumnKind::kDate:
      return 3 + 1 + 3 + 1 + 3 + 1;
    case ColumnKind::kTime:
      return 3 + 1 + 3 + 1;
    default:
      return c.width + 1u;
  }
}
constexpr std::size_t MostOfLine() {
  std::size_t total = 2;  // CR LF
  for (const Column& c : kColumns) total += MostOf(c);
  return total;
}
static_assert(MostOfLine() <= kSpacePrefill,
              "every fixed-column line lies in the prefilled spaces");

// A right-aligned number: one space for each of 10, 100, ... up to the
// column's width that the value is below, then the value and a space. The
// spaces are already on the line; a value that fits its column, the common
// case, has its digits put straight into place.
template <int Width>
char* PutAligned(char* at, std::int32_t value) {
  constexpr std::int32_t kFits = Width == 5 ? 100000 : Width == 4 ? 10000 : 1000;
  if (value >= 0 && value < kFits) [[likely]] {
    // Two digits a step from the right, as PutDecimal puts them.
    std::uint32_t rest = static_cast<std::uint32_t>(value);
    char* digit = at + Width;
    while (rest >= 100) {
      digit -= 2;
      std::memcpy(digit, kDigitPairs.text + (rest % 100) * 2, 2);
      rest /= 100;
    }
    if (rest >= 10) {
      std::memcpy(digit - 2, kDigitPairs.text + rest * 2, 2);
    } else {
      digit[-1] = static_cast<char>('0' + rest);
    }
    return at + Width + 1;
  }
  for (std::int32_t threshold = kFits / 10; threshold >= 10; threshold /= 10) {
    at += value < threshold;
  }
  return PutDecimal(at, value) + 1;
}

// The year byte counts from 1900, so every year since 2000 is 100 or more;
// written whole it would take a third digit and move every later column.
// Only its last two digits are shown here, as on the dates before 2000.
char* PutColumnDate(char* at, RecordDate date, char separator) {
  date.year = static_cast<std::uint8_t>(date.year % 100);
  return PutDate(at, date, separator);
}

// One column and the space after it, unless it stands joined to the next.
// A code without a letter or name puts nothing at all, not even its space,
// except the named code, whose space always follows.
template <std::size_t I>
char* PutColumn(char* at, const UserRecord& record, char separator) {
  constexpr Column c = kColumns[I];
  constexpr int kSpace = c.joined ? 0 : 1;
  if constexpr (c.kind == ColumnKind::kText) {
    TextView text = ColumnText(record, c);
    std::memcpy(at, text.chars, text.length);
    return at + c.width + kSpace;
  } else if constexpr (c.kind == ColumnKind::kDate) {
    return PutColumnDate(at, ColumnDate(record, c), separator) + kSpace;
  } else if constexpr (c.kind == ColumnKind::kTime) {
    return PutTime(at, ColumnTime(record, c)) + kSpace;
  } else if constexpr (c.kind == ColumnKind::kNumber) {
    return PutAligned<c.width>(at, ColumnNumber(record, c));
  } else if constexpr (c.kind == ColumnKind::kFlags) {
    return PutFlags(at, ColumnFlags(record, c)) + kSpace;
  } else if constexpr (c.kind == ColumnKind::kSwitch) {
    if (ColumnSwitch(record, c)) *at = c.letters[0];
    return at + 1 + kSpace;
  } else if constexpr (c.kind == ColumnKind::kLetter) {
    char letter = CodeLetter(c, ColumnCode(record, c));
    if (letter == '\0') return at;
    *at = letter;
    return at + 1 + kSpace;
  } else {
    std::string_view name = CodeName(c, ColumnCode(record, c));
    if (!name.empty()) at = PutBytes(at, name.data(), name.size());
    return at + kSpace;
  }
}

}  // namespace

// The spaces between and inside the columns are the started line's own; the
// columns put only what is not a space, and move on.
void FormatFixedLine(const UserRecord& record, char separator, TextLine& line) {
  line.StartLine();
  char* at = line.bytes;
  ForEachColumn([&](auto index) { at = PutColumn<index()>(at, record, separator); });
  at = PutBytes(at, "\r\n", 2);
  line.length = static_cast<std::size_t>(at - line.bytes);
}

// Each column put on its own: what it takes against its width and space.
std::vector<std::string_view> ColumnsOutOfPlace(const UserRecord& record) {
  std::vector<std::string_view> names;
  TextLine scratch;
  ForEachColumn([&](auto index) {
    constexpr Column c = kColumns[index()];
    char* end = PutColumn<index()>(scratch.bytes, record, '-');
    std::size_t taken = static_cast<std::size_t>(end - scratch.bytes);
    if (taken != c.width + (c.joined ? 0u : 1u)) names.push_back(c.name);
  });
  return names;
}
