// The formats of typed values (JSON Lines, CSV, and any later one): each
// kind of column is one typed value (a text, an integer, a date or a time
// that may be none, letters, true or false, a code that may be none), and a
// format of them gives only how it writes each value. One writer of values,
// Typed<Values>, turns columns into them for every such format.
#pragma once

#include "render/columns.h"

// Values is a struct of: Text(at, TextView, state), Null(at, state),
// Integer(at, std::int32_t), Quoted(at, bytes, count) for dates, times,
// codes and flags in their written forms, Boolean(at, bool), and
// Before<I>(at, state, first); TextRoom(column) the most a text puts.
template <typename Values>
struct Typed {
  // N characters that put writes, in quotes, or none.
  template <std::size_t N, typename State, typename Put>
  static char* QuotedOrNull(char* at, bool holds, State& state, Put put) {
    if (!holds) return Values::Null(at, state);
    char text[N];
    put(text);
    return Values::Quoted(at, text, N);
  }
  template <std::size_t I, typename State>
  static char* Before(char* at, State& state, bool first) {
    return Values::template Before<I>(at, state, first);
  }
  template <std::size_t I, typename State>
  static char* Text(char* at, TextView text, State& state) {
    return Values::Text(at, text, state);
  }
  // A date as 1995-07-04 and a time as 14:05, each in quotes; none where
  // the bytes name no day or no time of day.
  template <std::size_t I, typename State>
  static char* Date(char* at, RecordDate date, State& state) {
    return QuotedOrNull<10>(at, IsCalendarDate(date), state,
                            [&](char* to) { PutIsoDate(to, date); });
  }
  template <std::size_t I, typename State>
  static char* Time(char* at, RecordTime time, State& state) {
    return QuotedOrNull<5>(at, IsClockTime(time), state, [&](char* to) { PutTime(to, time); });
  }
  template <std::size_t I, typename State>
  static char* Number(char* at, std::int32_t value, State&) {
    return Values::Integer(at, value);
  }
  template <std::size_t I, typename State>
  static char* Flags(char* at, FlagSet flags, State&) {
    char letters[24 + 8];
    std::size_t count = static_cast<std::size_t>(PutFlagLetters(letters, flags) - letters);
    return Values::Quoted(at, letters, count);
  }
  template <std::size_t I, typename State>
  static char* Switch(char* at, bool on, State&) {
    return Values::Boolean(at, on);
  }
  template <std::size_t I, typename State>
  static char* Letter(char* at, char letter, State& state) {
    return letter == '\0' ? Values::Null(at, state) : Values::Quoted(at, &letter, 1);
  }
  template <std::size_t I, typename State>
  static char* Name(char* at, std::string_view name, State& state) {
    name = TrimmedName(name);
    return name.empty() ? Values::Null(at, state) : Values::Quoted(at, name.data(), name.size());
  }
  // The most a column puts, what stands before it included.
  static constexpr std::size_t Room(const Column& c) {
    constexpr std::size_t quotes = 2 * Values::kQuoteRoom;
    std::size_t value = 0;
    switch (c.kind) {
      case ColumnKind::kText:
        value = Values::TextRoom(c);
        break;
      case ColumnKind::kDate:
        value = quotes + 10;
        break;
      case ColumnKind::kTime:
        value = quotes + 5;
        break;
      case ColumnKind::kNumber:
        value = 11;  // a sign and ten digits
        break;
      case ColumnKind::kFlags:
        value = quotes + 24;
        break;
      case ColumnKind::kSwitch:
        value = 5;  // false
        break;
      case ColumnKind::kLetter:
        value = quotes + 1;
        break;
      case ColumnKind::kName:
        value = quotes + c.width;
        break;
    }
    return Values::kBeforeRoom + (value > Values::kNullRoom ? value : Values::kNullRoom);
  }
};

// The values of JSON and CSV that they write alike: integers as they are,
// true and false, and everything else quoted in double quotes.
struct DoubleQuotedValues {
  static constexpr std::size_t kQuoteRoom = 1;
  static char* Integer(char* at, std::int32_t value) { return PutDecimal(at, value); }
  static char* Boolean(char* at, bool on) { return PutTrueOrFalse(at, on); }
  static char* Quoted(char* at, const char* bytes, std::size_t count) {
    return PutQuoted(at, bytes, count);
  }
};
