// The fixed-column line, column by column as the schema states them.
#include "render/fixedline.h"

#include "render/columns.h"
#include "render/legend.h"

namespace {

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

// The fixed-column line's columns: each at its place and the space after
// it, unless it stands joined to the next. The spaces between and inside
// the columns are the started line's own; a column puts only what is not a
// space, and moves on. A code without a letter or name puts nothing at all,
// not even its space, but for the named code, whose space always follows.
struct FixedFormat {
  struct State {
    char separator;
  };
  template <std::size_t I>
  static constexpr int kSpace = kColumns[I].joined ? 0 : 1;

  template <std::size_t I>
  static char* Before(char* at, State&, bool) {
    return at;
  }
  template <std::size_t I>
  static char* Text(char* at, TextView text, State&) {
    std::memcpy(at, text.chars, text.length);
    return at + kColumns[I].width + kSpace<I>;
  }
  template <std::size_t I>
  static char* Date(char* at, RecordDate date, State& state) {
    return PutColumnDate(at, date, state.separator) + kSpace<I>;
  }
  template <std::size_t I>
  static char* Time(char* at, RecordTime time, State&) {
    return PutTime(at, time) + kSpace<I>;
  }
  template <std::size_t I>
  static char* Number(char* at, std::int32_t value, State&) {
    return PutAligned<kColumns[I].width>(at, value);
  }
  template <std::size_t I>
  static char* Flags(char* at, FlagSet flags, State&) {
    return PutFlags(at, flags) + kSpace<I>;
  }
  template <std::size_t I>
  static char* Switch(char* at, bool on, State&) {
    if (on) *at = kColumns[I].letters[0];
    return at + 1 + kSpace<I>;
  }
  template <std::size_t I>
  static char* Letter(char* at, char letter, State&) {
    if (letter == '\0') return at;
    *at = letter;
    return at + 1 + kSpace<I>;
  }
  template <std::size_t I>
  static char* Name(char* at, std::string_view name, State&) {
    if (!name.empty()) at = PutBytes(at, name.data(), name.size());
    return at + kSpace<I>;
  }

  // The most a column can put, its space included: a text its field; a
  // number every space of its thresholds, then its longest decimal form (a
  // byte 3 digits, 16 bits a sign and 5, 32 bits a sign and 10); a date three
  // times three digits.
  static constexpr std::size_t Room(const Column& c) {
    switch (c.kind) {
      case ColumnKind::kNumber:
        return c.bytes == 1 ? 4u : c.width - 1u + (c.bytes == 2 ? 6u : 11u) + 1u;
      case ColumnKind::kDate:
        return 3 + 1 + 3 + 1 + 3 + 1;
      case ColumnKind::kTime:
        return 3 + 1 + 3 + 1;
      default:
        return c.width + 1u;
    }
  }
};
static_assert(RoomOfColumns<FixedFormat>() + 2 <= kSpacePrefill,
              "every fixed-column line, CR LF included, lies in the prefilled spaces");

}  // namespace

void FormatFixedLine(const UserRecord& record, char separator, TextLine& line) {
  line.StartLine();
  FixedFormat::State state{separator};
  char* at = PutColumns<FixedFormat>(line.bytes, record, state);
  at = PutBytes(at, "\r\n", 2);
  line.length = static_cast<std::size_t>(at - line.bytes);
}

// Each column put on its own: what it takes against its width and space.
std::vector<std::string_view> ColumnsOutOfPlace(const UserRecord& record) {
  std::vector<std::string_view> names;
  TextLine scratch;
  FixedFormat::State state{'-'};
  ForEachColumn([&](auto index) {
    constexpr Column c = kColumns[index()];
    char* end = PutColumnAs<FixedFormat, index()>(scratch.bytes, record, state);
    std::size_t taken = static_cast<std::size_t>(end - scratch.bytes);
    if (taken != c.width + (c.joined ? 0u : 1u)) names.push_back(c.name);
  });
  return names;
}

HostError FixedSink::Begin() {
  return WriteLegends(output, legends);
}

HostError FixedSink::Put(std::int32_t number, const UserRecord& record) {
  FormatFixedLine(record, separator, line);
  if (line.length != kFixedLineWidth + 2 && widths.lines++ == 0) {
    widths.firstRecord = number;
    TextView name = ReadText(record, user::name);
    widths.firstName.assign(reinterpret_cast<const char*>(name.chars), name.length);
    for (std::string_view column : ColumnsOutOfPlace(record)) widths.columns.emplace_back(column);
  }
  return OutputBytes(output, line.bytes, line.length);
}
