// The reading of a --where expression into terms, and its asking of a record.
#include "query/where.h"

#include <cctype>

#include "options/nearest.h"
#include "render/pieces.h"
#include "text/letters.h"
#include "userfile/schema.h"

namespace {

// The days from 1970-01-01 to a day of the (proleptic Gregorian) calendar,
// and back.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // January and February count as the end of the year before, so a leap day is the last day of its
  // year and shifts no later month.
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is first moved down by 399 to make this a
  // floor; yoe then stays in 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Counts days from 1 March: March gives (0 + 2) / 5 = 0, and January, as month 10, gives (1530 +
  // 2) / 5 = 306.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the days in 400 years, and 719468 the days from 0000-03-01 to 1970-01-01. For
  // 1970-01-01 itself, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

DayNumber CivilFromDays(std::int64_t z) {
  // Undoes DaysFromCivil step by step, so the two must keep the same epoch and the same year
  // beginning in March.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days passed so far before dividing by 365; without that the last days of a
  // cycle would fall into a year too many.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts from March as 0, so 0 to 9 become March to December, and 10 and 11 become January
  // and February, for which the next line adds the year back.
  const std::int64_t m = mp + (mp < 10 ? 3 : -9);
  const std::int64_t y = yoe + era * 400 + (m <= 2);
  return y * 10000 + m * 100 + d;
}

// What a column's values are, as /j writes them.
enum class ValueKind : std::uint8_t { kText, kInteger, kDate, kTime, kTruth };

// Decides both which constants Value accepts for a column and which field of ColumnValue is
// compared, so it has to agree with what ValueOfColumn fills in. Flags, letters and names fall to
// the default and are texts.
ValueKind KindOf(const Column& c) {
  switch (c.kind) {
    case ColumnKind::kDate:
      return ValueKind::kDate;
    case ColumnKind::kTime:
      return ValueKind::kTime;
    case ColumnKind::kNumber:
      return ValueKind::kInteger;
    case ColumnKind::kSwitch:
      return ValueKind::kTruth;
    default:
      return ValueKind::kText;
  }
}

// Whether /j writes null for some value of the column.
bool MayBeNull(const Column& c) {
  // These are the kinds for which ValueOfColumn can set null. A kind that gains a null there must
  // be added here too, or Comparison will refuse "is null" for it.
  return c.kind == ColumnKind::kDate || c.kind == ColumnKind::kTime ||
         c.kind == ColumnKind::kLetter || c.kind == ColumnKind::kName;
}

// What a column of each kind holds, and what a value of it is written as,
// for the refusals; by ValueKind.
struct KindWords {
  const char* held;
  const char* written;
};
// Indexed by the enumerator's number, so the rows must stay in the order of ValueKind, with one
// row for each kind.
constexpr KindWords kKindWords[] = {
    {"texts", "a text in quotes"},
    {"whole numbers", "a whole number"},
    {"dates", "a date YYYY-MM-DD, or today, today - N or today + N"},
    {"times of day", "a time HH:MM"},
    {"true or false", "true or false"},
};
const char* HeldWords(ValueKind kind) {
  return kKindWords[static_cast<std::size_t>(kind)].held;
}
const char* WrittenWords(ValueKind kind) {
  return kKindWords[static_cast<std::size_t>(kind)].written;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A word's letters: ASCII ones, and any of UTF-8's, so that a misspelled
// name with letters beyond ASCII is named whole.
bool IsWordStart(char c) {
  // The cast comes first because isalpha is undefined for a negative char, which a byte of 0x80 or
  // more may be.
  const auto b = static_cast<unsigned char>(c);
  return std::isalpha(b) != 0 || c == '_' || b >= 0x80;
}
bool IsWordPart(char c) {
  return IsWordStart(c) || IsDigit(c);
}

// The UTF-8 of text as code points; false where it is not UTF-8.
bool DecodeUtf8(std::string_view text, std::u32string* out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length of the sequence. A continuation byte (0x80 to
    // 0xBF) in this place gets 0 and is refused.
    std::size_t length = lead < 0x80       ? 1
                         : lead >> 5 == 6  ? 2
                         : lead >> 4 == 14 ? 3
                         : lead >> 3 == 30 ? 4
                                           : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next >> 6 != 2) return false;
      c = (c << 6) | (next & 0x3F);
    }
    out->push_back(c);
    i += length;
  }
  return true;
}

// A recursive-descent reader: Or calls And, And calls Not, Not calls Primary, and Primary reads a
// parenthesis or a Comparison, so "or" binds loosest. Each of these returns true with the place
// moved past what it read and *out set to its term's index, or false with a fault recorded.
struct Reader {
  std::string_view text;
  DayNumber today;
  WhereExpression& expression;
  std::size_t at = 0;
  std::optional<WhereFault> fault = {};

  void SkipSpaces() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  }
  bool Fail(std::size_t where, std::string why) {
    // The first fault is kept. Returning false lets a caller fail and report in one statement.
    if (!fault) fault = WhereFault{where, std::move(why)};
    return false;
  }
  // The word at the reading place, without moving on.
  std::string_view PeekWord() {
    SkipSpaces();
    std::size_t end = at;
    if (end < text.size() && IsWordStart(text[end])) {
      while (end < text.size() && IsWordPart(text[end])) ++end;
    }
    // Empty when no word starts here. Leading blanks have been passed by then, so adding the
    // word's size to the place ends right after it.
    return text.substr(at, end - at);
  }
  bool TakeWord(std::string_view word) {
    std::string_view next = PeekWord();
    // The whole word is compared, so a word such as "order" is not taken for "or" with something
    // after it.
    if (!SameLetters(next, word)) return false;
    at += next.size();
    return true;
  }
  bool TakeChar(char c) {
    SkipSpaces();
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  }
  std::int32_t Add(WhereTerm term) {
    // Terms refer to each other by index because the vector may move its elements as it grows.
    // Operands are added before the term that joins them, so a term's index is above those of its
    // operands.
    expression.terms.push_back(std::move(term));
    return static_cast<std::int32_t>(expression.terms.size() - 1);
  }

  bool Or(std::int32_t* out) {
    if (!And(out)) return false;
    // Joins to the left: for a or b or c, the terms are a 0, b 1, their "or" 2, c 3, and the outer
    // "or" 4 over 2 and 3.
    while (TakeWord("or")) {
      std::int32_t right = -1;
      if (!And(&right)) return false;
      *out = Add(WhereTerm{WhereOp::kOr, 0, *out, right, 0, {}});
    }
    return true;
  }
  bool And(std::int32_t* out) {
    if (!Not(out)) return false;
    // Takes in every "and" before Or sees the next word, so "a or b and c" groups as a or (b and
    // c).
    while (TakeWord("and")) {
      std::int32_t right = -1;
      if (!Not(&right)) return false;
      *out = Add(WhereTerm{WhereOp::kAnd, 0, *out, right, 0, {}});
    }
    return true;
  }
  bool Not(std::int32_t* out) {
    if (TakeWord("not")) {
      std::int32_t inner = -1;
      // Calls itself, so "not not" is accepted. It stops after one operand, so "not a and b"
      // groups as (not a) and b.
      if (!Not(&inner)) return false;
      *out = Add(WhereTerm{WhereOp::kNot, 0, inner, -1, 0, {}});
      return true;
    }
    return Primary(out);
  }
  bool Primary(std::int32_t* out) {
    SkipSpaces();
    // Kept for the message about a missing parenthesis, which counts characters from 1 while the
    // fault's own place counts bytes from 0.
    const std::size_t start = at;
    if (TakeChar('(')) {
      if (!Or(out)) return false;
      if (!TakeChar(')'))
        return Fail(at, "expected ) to close the ( at character " + std::to_string(start + 1));
      return true;
    }
    return Comparison(out);
  }

  bool Column(std::size_t* column) {
    SkipSpaces();
    const std::size_t start = at;
    std::string_view word = PeekWord();
    if (word.empty()) {
      return Fail(start, at >= text.size() ? "expected a column name, and the expression ends"
                                           : "expected a column name");
    }
    const std::string name = LowerLetters(word);
    if (const int found = FindColumn(name); found >= 0) {
      at += word.size();
      *column = static_cast<std::size_t>(found);
      return true;
    }
    // The lower-cased name serves the search, while the message shows the word as it was typed.
    std::vector<std::string> nearest = NearestNames(name, ColumnNameList());
    std::string why = "no column is named " + std::string(word);
    if (!nearest.empty()) why += "; the nearest is " + OneOf(nearest);
    return Fail(start, why);
  }

  bool Comparison(std::int32_t* out) {
    std::size_t column = 0;
    if (!Column(&column)) return false;
    // Inside Reader the plain name Column means the method above, so the type needs the leading
    // ::.
    const ::Column& c = kColumns[column];
    SkipSpaces();
    // A refusal that concerns the operator and column together points here, not at the place
    // reached after reading on.
    const std::size_t opAt = at;
    // Must be tried before Operator, which knows only the symbols and would refuse the word.
    if (TakeWord("is")) {
      const bool negated = TakeWord("not");
      if (!TakeWord("null"))
        return Fail(at, negated ? "expected null" : "expected null or not null");
      // Refused while reading, since for such a column the test would give the same answer for
      // every record.
      if (!MayBeNull(c)) {
        std::vector<std::string> nullable;
        for (const ::Column& each : kColumns) {
          if (MayBeNull(each)) nullable.emplace_back(each.name);
        }
        return Fail(opAt, std::string(c.name) + " is never null; the columns that can be are " +
                              AllOf(nullable));
      }
      *out = Add(WhereTerm{negated ? WhereOp::kIsNotNull : WhereOp::kIsNull,
                           static_cast<std::uint8_t>(column),
                           -1,
                           -1,
                           0,
                           {}});
      return true;
    }
    WhereOp op = WhereOp::kEqual;
    if (!Operator(&op)) return false;
    WhereTerm term{op, static_cast<std::uint8_t>(column), -1, -1, 0, {}};
    if (op == WhereOp::kMatches) {
      if (KindOf(c) != ValueKind::kText) {
        return Fail(opAt,
                    "~ matches texts; " + std::string(c.name) + " holds " + HeldWords(KindOf(c)));
      }
      if (!Text(&term.text)) return false;
      // The pattern is folded once here; Matches folds only the record's characters and relies on
      // this.
      for (char32_t& ch : term.text) ch = FoldedCase(ch);
    } else if (!Value(c, &term)) {
      return false;
    }
    *out = Add(std::move(term));
    return true;
  }

  bool Operator(WhereOp* op) {
    SkipSpaces();
    std::string_view rest = text.substr(at);
    struct Spelled {
      std::string_view spelling;
      WhereOp op;
    };
    // Two-character spellings stand before the one-character ones they begin with; otherwise "<="
    // would be read as "<" and the "=" left over for the value.
    constexpr Spelled kOps[] = {
        {"!=", WhereOp::kNotEqual}, {"<=", WhereOp::kLessOrEqual}, {">=", WhereOp::kGreaterOrEqual},
        {"=", WhereOp::kEqual},     {"<", WhereOp::kLess},         {">", WhereOp::kGreater},
        {"~", WhereOp::kMatches}};
    // Spellings of other languages, named for what they are here.
    if (rest.substr(0, 2) == "==") return Fail(at, "== is written = here");
    // Has to come before the table, where "<" would match and leave ">" to be refused as a bad
    // value.
    if (rest.substr(0, 2) == "<>") return Fail(at, "<> is written != here");
    for (const Spelled& each : kOps) {
      if (rest.substr(0, each.spelling.size()) == each.spelling) {
        at += each.spelling.size();
        *op = each.op;
        return true;
      }
    }
    return Fail(at, "expected =, !=, <, <=, >, >=, ~ or is after the column name");
  }

  bool Text(std::u32string* out) {
    SkipSpaces();
    const std::size_t start = at;
    if (at >= text.size() || (text[at] != '\'' && text[at] != '"')) {
      return Fail(at, "expected a text in quotes");
    }
    // Only the same quote closes the text, so the other kind can stand inside it unescaped.
    const char quote = text[at++];
    std::string bytes;
    for (;;) {
      if (at >= text.size()) {
        return Fail(start, std::string("this text has no closing ") + quote);
      }
      char ch = text[at++];
      if (ch == quote) break;
      // A backslash escapes only a quote or another backslash; before anything else it stays as a
      // character. So \* in a pattern is a backslash followed by a star that still matches any
      // run.
      if (ch == '\\' && at < text.size() &&
          (text[at] == '\'' || text[at] == '"' || text[at] == '\\')) {
        ch = text[at++];
      }
      bytes.push_back(ch);
    }
    // Decoded after the escapes are resolved. Working on bytes until then is sound because in
    // UTF-8 the bytes of a longer character are all 0x80 or more, so none looks like a quote or
    // backslash.
    if (!DecodeUtf8(bytes, out)) return Fail(start, "this text is not UTF-8");
    return true;
  }

  // Digits from the reading place: how many, and their value.
  std::size_t Digits(std::int64_t* value) {
    std::size_t count = 0;
    *value = 0;
    while (at < text.size() && IsDigit(text[at])) {
      // Stops taking in digits once the value has reached 100000000000, so it stays below 10^12
      // and cannot overflow. 1234567890123 is held as 123456789012, while the count still includes
      // all 13 digits.
      if (*value < 100000000000LL) *value = *value * 10 + (text[at] - '0');
      ++at;
      ++count;
    }
    return count;
  }

  bool Value(const ::Column& c, WhereTerm* term) {
    SkipSpaces();
    const std::size_t start = at;
    const ValueKind kind = KindOf(c);
    // Goes back to the start of the value and looks at the word there, so that comparing with
    // another column gets its own message instead of a general one about the kind.
    auto wrongKind = [&] {
      at = start;
      const std::string word = LowerLetters(PeekWord());
      for (const ::Column& other : kColumns) {
        if (!word.empty() && other.name == word) {
          return Fail(start,
                      "a column is compared with a value, not with another column (" + word + ")");
        }
      }
      return Fail(start,
                  std::string("expected ") + WrittenWords(kind) + " for " + std::string(c.name));
    };
    switch (kind) {
      case ValueKind::kText:
        if (at < text.size() && (text[at] == '\'' || text[at] == '"')) return Text(&term->text);
        return wrongKind();
      case ValueKind::kTruth:
        if (TakeWord("true")) return term->number = 1, true;
        if (TakeWord("false")) return term->number = 0, true;
        return wrongKind();
      case ValueKind::kInteger: {
        const bool negative = at < text.size() && text[at] == '-';
        if (negative) ++at;
        std::int64_t value = 0;
        // A number must end cleanly: without the check, 3.5 or 12x would be read as 3 or 12 and
        // the fault would be reported as stray text after the comparison. The minus sign must
        // touch its digits.
        if (Digits(&value) == 0 ||
            (at < text.size() && (IsWordPart(text[at]) || text[at] == '.'))) {
          at = start;
          return wrongKind();
        }
        term->number = negative ? -value : value;
        return true;
      }
      case ValueKind::kTime: {
        std::int64_t hour = 0, minute = 0;
        // Exactly two digits are required on each side, so 7:30 is refused. 07:30 becomes 7 * 60 +
        // 30 = 450, the form in which ValueOfColumn gives a time.
        if (Digits(&hour) != 2 || at >= text.size() || text[at] != ':') return wrongKind();
        ++at;
        if (Digits(&minute) != 2) return wrongKind();
        if (hour > 23 || minute > 59)
          return Fail(start, std::string(text.substr(start, 5)) + " is no time of day");
        term->number = hour * 60 + minute;
        return true;
      }
      case ValueKind::kDate:
        return Date(start, term, wrongKind);
    }
    return wrongKind();
  }

  // A template because the refusal is a lambda of Value, whose type has no name to write here.
  template <typename WrongKind>
  bool Date(std::size_t start, WhereTerm* term, WrongKind wrongKind) {
    if (TakeWord("today")) {
      SkipSpaces();
      std::int64_t days = 0;
      if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const bool before = text[at] == '-';
        ++at;
        SkipSpaces();
        // A missing count is reported where the digits should stand, after the sign and any
        // blanks.
        const std::size_t countAt = at;
        if (Digits(&days) == 0)
          return Fail(countAt,
                      "expected a number of days after today " + std::string(before ? "-" : "+"));
        if (before) days = -days;
      }
      // Without a sign, days is 0 and this is today itself. The day is worked out once, while
      // reading, so every record is compared with the same one: with today 20240115, "today - 30"
      // gives 20231216.
      term->number = DaysAfter(today, days);
      return true;
    }
    std::int64_t year = 0, month = 0, day = 0;
    // The digit counts are fixed at 4, 2 and 2, so the ten characters quoted in the refusal below
    // are exactly the date as typed.
    if (Digits(&year) != 4 || at >= text.size() || text[at] != '-') return wrongKind();
    ++at;
    if (Digits(&month) != 2 || at >= text.size() || text[at] != '-') return wrongKind();
    ++at;
    if (Digits(&day) != 2) return wrongKind();
    if (!IsDayOfCalendar(year, month, day)) {
      return Fail(start, std::string(text.substr(start, 10)) + " is no day of the calendar");
    }
    term->number = year * 10000 + month * 100 + day;
    return true;
  }
};

// Three-valued truth.
enum class Truth : std::uint8_t { kFalse, kTrue, kUnknown };

Truth Not(Truth t) {
  // Unknown stays unknown when negated, so a record with a null date is kept neither by a
  // comparison on it nor by that comparison's "not".
  return t == Truth::kUnknown ? t : t == Truth::kTrue ? Truth::kFalse : Truth::kTrue;
}

// * any run of characters, ? one: the classic matching with one step back
// to the last star.
bool Matches(std::u32string_view pattern, std::u32string_view text) {
  std::size_t p = 0, t = 0, star = std::u32string_view::npos, resume = 0;
  while (t < text.size()) {
    const char32_t c = FoldedCase(text[t]);
    // The pattern's own star is kept out of the literal comparison; otherwise a star in the text
    // would use it up as one ordinary character.
    if (p < pattern.size() && (pattern[p] == U'?' || (pattern[p] != U'*' && pattern[p] == c))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      // The star first stands for nothing; its place and the text's are noted so that it can be
      // widened later.
      star = p++;
      resume = t;
    } else if (star != std::u32string_view::npos) {
      // On a mismatch the last star takes one more character and the rest of the pattern starts
      // over. With *ab on aab, the try from the first a fails at the second, resume becomes 1, and
      // ab then matches.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  // The text is used up here, so the match holds only if nothing but stars was left of the
  // pattern. An empty pattern matches only an empty text.
  return p == pattern.size();
}

// Handles the six ordering and equality operators; the others are dealt with in Ask before it is
// called. Texts are compared by code point without folding, so = tells upper case from lower where
// ~ does not.
template <typename T>
Truth Compared(WhereOp op, const T& a, const T& b) {
  bool result = false;
  switch (op) {
    case WhereOp::kEqual:
      result = a == b;
      break;
    case WhereOp::kNotEqual:
      result = a != b;
      break;
    case WhereOp::kLess:
      result = a < b;
      break;
    case WhereOp::kLessOrEqual:
      result = a <= b;
      break;
    case WhereOp::kGreater:
      result = a > b;
      break;
    case WhereOp::kGreaterOrEqual:
      result = a >= b;
      break;
    default:
      break;
  }
  return result ? Truth::kTrue : Truth::kFalse;
}

Truth Ask(const WhereExpression& e, std::int32_t at, const UserRecord& record, CodePage page,
          ColumnScratch& scratch) {
  // The index must be that of an existing term; the -1 of an unused operand or an unread root must
  // not get here.
  const WhereTerm& term = e.terms[static_cast<std::size_t>(at)];
  switch (term.op) {
    case WhereOp::kOr: {
      Truth a = Ask(e, term.first, record, page, scratch);
      // Only true settles an "or" early. An unknown first side still needs the second asked, since
      // unknown or true is true.
      if (a == Truth::kTrue) return a;
      Truth b = Ask(e, term.second, record, page, scratch);
      if (b == Truth::kTrue) return b;
      return a == Truth::kUnknown || b == Truth::kUnknown ? Truth::kUnknown : Truth::kFalse;
    }
    case WhereOp::kAnd: {
      Truth a = Ask(e, term.first, record, page, scratch);
      // The mirror of "or": false settles it, and unknown and false is false.
      if (a == Truth::kFalse) return a;
      Truth b = Ask(e, term.second, record, page, scratch);
      if (b == Truth::kFalse) return b;
      return a == Truth::kUnknown || b == Truth::kUnknown ? Truth::kUnknown : Truth::kTrue;
    }
    case WhereOp::kNot:
      return Not(Ask(e, term.first, record, page, scratch));
    default:
      break;
  }
  const Column& c = kColumns[term.column];
  // Each test overwrites the shared scratch, so the text view is good only until the next test.
  // The result is reduced to a Truth before returning.
  const ColumnValue value = ValueOfColumn(record, c, page, scratch);
  // The two null tests come before the check below, which would turn them into unknown for just
  // the records they ask about.
  if (term.op == WhereOp::kIsNull) return value.null ? Truth::kTrue : Truth::kFalse;
  if (term.op == WhereOp::kIsNotNull) return value.null ? Truth::kFalse : Truth::kTrue;
  if (value.null) return Truth::kUnknown;
  if (term.op == WhereOp::kMatches) {
    return Matches(term.text, value.text) ? Truth::kTrue : Truth::kFalse;
  }
  if (KindOf(c) == ValueKind::kText) {
    // The stored text is turned into a view so that both arguments have the one type the template
    // deduces.
    return Compared(term.op, value.text, std::u32string_view(term.text));
  }
  return Compared(term.op, value.number, term.number);
}

}  // namespace

// A column's value in a record, as /j gives it: a number, or a text of
// code points, or null.
ColumnValue ValueOfColumn(const UserRecord& record, const Column& c, CodePage page,
                          ColumnScratch& scratch) {
  ColumnValue value;
  // Each byte becomes one code point, written from the start of the scratch, so a second call for
  // the same scratch replaces the first text.
  auto textOf = [&](std::string_view bytes) {
    std::size_t n = 0;
    for (char b : bytes) {
      scratch.chars[n++] = CharacterOf(static_cast<unsigned char>(b), page);
    }
    value.text = std::u32string_view(scratch.chars, n);
  };
  switch (c.kind) {
    case ColumnKind::kText: {
      // The length is a single byte, at most 255, so the text fits the scratch's 256 characters.
      TextView t = ColumnText(record, c);
      textOf(std::string_view(reinterpret_cast<const char*>(t.chars), t.length));
      break;
    }
    case ColumnKind::kDate: {
      RecordDate date = ColumnDate(record, c);
      // The number is filled in even for a null date, so null must be looked at first. Bytes 124,
      // 3, 9 give (1900 + 124) * 10000 + 300 + 9 = 20240309.
      value.null = !IsCalendarDate(date);
      value.number = (1900 + date.year) * 10000 + date.month * 100 + date.day;
      break;
    }
    case ColumnKind::kTime: {
      RecordTime time = ColumnTime(record, c);
      value.null = !IsClockTime(time);
      value.number = time.hour * 60 + time.minute;
      break;
    }
    case ColumnKind::kNumber:
      value.number = ColumnNumber(record, c);
      break;
    case ColumnKind::kSwitch:
      value.number = ColumnSwitch(record, c) ? 1 : 0;
      break;
    case ColumnKind::kFlags: {
      FlagSet flags = ColumnFlags(record, c);
      std::size_t n = 0;
      for (int flag = 1; flag <= 24; ++flag) {
        // The shift binds before the &, so this tests bit number flag; bit 0 is passed over. Bits
        // 1 and 3 give "AC", and no flags give an empty text, which is not null.
        if (flags.bits >> flag & 1) scratch.chars[n++] = static_cast<char32_t>(U'A' + flag - 1);
      }
      value.text = std::u32string_view(scratch.chars, n);
      break;
    }
    case ColumnKind::kLetter: {
      const char letter = CodeLetter(c, ColumnCode(record, c));
      value.null = letter == '\0';
      // The view is of a local char, which is fine because textOf copies it into the scratch
      // before the local goes away.
      if (!value.null) textOf(std::string_view(&letter, 1));
      break;
    }
    case ColumnKind::kName: {
      const std::string_view name = TrimmedName(CodeName(c, ColumnCode(record, c)));
      value.null = name.empty();
      textOf(name);
      break;
    }
  }
  return value;
}

DayNumber DaysAfter(DayNumber day, std::int64_t count) {
  // Takes the packed day apart, 20240115 into 2024, 1 and 15, and goes through a day count, so
  // month ends, year ends and leap days carry over by themselves.
  return CivilFromDays(DaysFromCivil(day / 10000, day / 100 % 100, day % 100) + count);
}

std::optional<WhereFault> ReadWhere(std::string_view text, DayNumber today,
                                    WhereExpression* expression) {
  *expression = WhereExpression{};
  Reader reader{text, today, *expression};
  std::int32_t root = -1;
  if (reader.Or(&root)) {
    reader.SkipSpaces();
    // Or stops without a fault at the first thing it cannot join, such as a second comparison with
    // no "and" before it, so what is left over has to be refused here.
    if (reader.at < text.size()) {
      reader.Fail(reader.at, "expected and, or, or the end of the expression");
    }
  }
  // After a fault the expression may hold some terms, but its root is still -1 and it must not be
  // asked.
  if (reader.fault) return reader.fault;
  expression->root = root;
  return std::nullopt;
}

bool Holds(const WhereExpression& expression, const UserRecord& record, CodePage page) {
  // One scratch serves the whole walk of the tree. The expression must come from a ReadWhere that
  // returned no fault, as its root is used as an index unchecked.
  ColumnScratch scratch;
  return Ask(expression, expression.root, record, page, scratch) == Truth::kTrue;
}

bool HoldsTexts(const Column& c) {
  return KindOf(c) == ValueKind::kText;
}
