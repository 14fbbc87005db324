// A sysop's question of the user base as an expression over the schema's
// columns (--where): read once, before any file is touched, into a tree of
// terms, and asked of every record with SQL's three-valued logic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/codepages.h"
#include "userfile/userrecord.h"

// A day of the calendar as a number that sorts as the days do: year * 10000
// + month * 100 + day.
using DayNumber = std::int64_t;

// The day count days after (before, where negative) a day.
[[nodiscard]] DayNumber DaysAfter(DayNumber day, std::int64_t count);

enum class WhereOp : std::uint8_t {
  kOr,
  kAnd,
  kNot,
  kEqual,
  kNotEqual,
  kLess,
  kLessOrEqual,
  kGreater,
  kGreaterOrEqual,
  kMatches,
  kIsNull,
  kIsNotNull,
};

// A term: a logical one over the terms it joins (first, and second for and
// and or), or a test of a column against a constant: a number (an integer,
// a day, a time of day in minutes, a truth as 0 or 1) or a text (decoded;
// for ~ a pattern, case-folded).
struct WhereTerm {
  WhereOp op = WhereOp::kEqual;
  std::uint8_t column = 0;
  std::int32_t first = -1;
  std::int32_t second = -1;
  std::int64_t number = 0;
  std::u32string text;
};

struct WhereExpression {
  std::vector<WhereTerm> terms;
  std::int32_t root = -1;
};

// What is wrong with an expression: where (the byte of the text, from 0),
// and what was expected there, or what is wrong with what stands there.
struct WhereFault {
  std::size_t at = 0;
  std::string why;
};

struct Column;

// A column's value in a record, as /j gives it: a number (an integer, a
// day, a time of day in minutes, a truth as 0 or 1), or a text of code
// points (decoded in the code page; flags, letters and names as /j writes
// them), or null. A text's characters are in the scratch.
struct ColumnValue {
  bool null = false;
  std::int64_t number = 0;
  std::u32string_view text;
};
struct ColumnScratch {
  char32_t chars[256];
};
[[nodiscard]] ColumnValue ValueOfColumn(const UserRecord& record, const Column& c, CodePage page,
                                        ColumnScratch& scratch);

// Whether the column's values are texts (texts, flags, letters, names).
[[nodiscard]] bool HoldsTexts(const Column& c);

// Reads an expression (UTF-8) with today the day `today` stands for.
[[nodiscard]] std::optional<WhereFault> ReadWhere(std::string_view text, DayNumber today,
                                                  WhereExpression* expression);

// Whether the expression holds of the record, its texts decoded in the code
// page: a record for which it is false or unknown is not kept.
[[nodiscard]] bool Holds(const WhereExpression& expression, const UserRecord& record,
                         CodePage page);
