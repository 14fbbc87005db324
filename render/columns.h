// The one place where a column's kind picks how it is written. A format is
// a struct of one function per kind of column (Text, Date, Time, Number,
// Flags, Switch, Letter, Name), each a template on the column's index in the
// schema, and Before, what stands before a column (a comma, a key; first
// says it is the first of the line); PutColumns folds over the schema,
// unrolled at compile time, so that each call knows its column, and
// PutChosenColumns puts the columns a list chose, through a table of those
// calls. Room says the most a column puts, for the one check of a line's
// room that each format makes.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "render/pieces.h"

template <typename Format, std::size_t I, typename State>
inline char* PutColumnAs(char* at, const UserRecord& record, State& state) {
  constexpr Column c = kColumns[I];
  if constexpr (c.kind == ColumnKind::kText) {
    return Format::template Text<I>(at, ColumnText(record, c), state);
  } else if constexpr (c.kind == ColumnKind::kDate) {
    return Format::template Date<I>(at, ColumnDate(record, c), state);
  } else if constexpr (c.kind == ColumnKind::kTime) {
    return Format::template Time<I>(at, ColumnTime(record, c), state);
  } else if constexpr (c.kind == ColumnKind::kNumber) {
    return Format::template Number<I>(at, ColumnNumber(record, c), state);
  } else if constexpr (c.kind == ColumnKind::kFlags) {
    return Format::template Flags<I>(at, ColumnFlags(record, c), state);
  } else if constexpr (c.kind == ColumnKind::kSwitch) {
    return Format::template Switch<I>(at, ColumnSwitch(record, c), state);
  } else if constexpr (c.kind == ColumnKind::kLetter) {
    return Format::template Letter<I>(at, CodeLetter(c, ColumnCode(record, c)), state);
  } else {
    return Format::template Name<I>(at, CodeName(c, ColumnCode(record, c)), state);
  }
}

// Every column of the record in the format, from at on; returns the end.
template <typename Format, typename State>
inline RENDER_INLINE char* PutColumns(char* at, const UserRecord& record, State& state) {
  ForEachColumn([&](auto index) RENDER_INLINE {
    at = Format::template Before<index()>(at, state, index() == 0);
    at = PutColumnAs<Format, index()>(at, record, state);
  });
  return at;
}

// One column and what stands before it, as a table holds it.
template <typename Format, std::size_t I, typename State>
char* PutOneColumn(char* at, const UserRecord& record, State& state, bool first) {
  at = Format::template Before<I>(at, state, first);
  return PutColumnAs<Format, I>(at, record, state);
}

template <typename Format, typename State, std::size_t... I>
constexpr auto ColumnPutters(std::index_sequence<I...>) {
  using Put = char* (*)(char*, const UserRecord&, State&, bool);
  return std::array<Put, kColumnCount>{&PutOneColumn<Format, I, State>...};
}

// The columns chosen, in their order; every column when the choice is all.
template <typename Format, typename State>
char* PutChosenColumns(char* at, const UserRecord& record, State& state,
                       const ColumnChoice& choice) {
  if (choice.All()) return PutColumns<Format>(at, record, state);
  static constexpr auto kPutters =
      ColumnPutters<Format, State>(std::make_index_sequence<kColumnCount>{});
  for (std::uint8_t i = 0; i < choice.count; ++i) {
    at = kPutters[choice.index[i]](at, record, state, i == 0);
  }
  return at;
}

// The most a record puts in the format, every column and what stands
// before it.
template <typename Format>
constexpr std::size_t RoomOfColumns() {
  std::size_t total = 0;
  for (const Column& c : kColumns) total += Format::Room(c);
  return total;
}
