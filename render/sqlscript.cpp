// The SQL export: the JSON export's values as SQL literals, by the same
// eight-at-a-time scan of the texts.
#include "render/sqlscript.h"

#include "render/lanes.h"
#include "render/typed.h"
#include "text/letters.h"

namespace {

// The keywords of SQLite and the reserved words of PostgreSQL: no table of
// either may be named by one without quotes.
constexpr std::string_view kKeywords[] = {
    "abort",
    "action",
    "add",
    "after",
    "all",
    "alter",
    "always",
    "analyse",
    "analyze",
    "and",
    "any",
    "array",
    "as",
    "asc",
    "asymmetric",
    "attach",
    "authorization",
    "autoincrement",
    "before",
    "begin",
    "between",
    "binary",
    "both",
    "by",
    "cascade",
    "case",
    "cast",
    "check",
    "collate",
    "collation",
    "column",
    "commit",
    "concurrently",
    "conflict",
    "constraint",
    "create",
    "cross",
    "current",
    "current_catalog",
    "current_date",
    "current_role",
    "current_schema",
    "current_time",
    "current_timestamp",
    "current_user",
    "database",
    "default",
    "deferrable",
    "deferred",
    "delete",
    "desc",
    "detach",
    "distinct",
    "do",
    "drop",
    "each",
    "else",
    "end",
    "escape",
    "except",
    "exclude",
    "exclusive",
    "exists",
    "explain",
    "fail",
    "false",
    "fetch",
    "filter",
    "first",
    "following",
    "for",
    "foreign",
    "freeze",
    "from",
    "full",
    "generated",
    "glob",
    "grant",
    "group",
    "groups",
    "having",
    "if",
    "ignore",
    "ilike",
    "immediate",
    "in",
    "index",
    "indexed",
    "initially",
    "inner",
    "insert",
    "instead",
    "intersect",
    "into",
    "is",
    "isnull",
    "join",
    "key",
    "last",
    "lateral",
    "leading",
    "left",
    "like",
    "limit",
    "localtime",
    "localtimestamp",
    "match",
    "materialized",
    "natural",
    "no",
    "not",
    "nothing",
    "notnull",
    "null",
    "nulls",
    "of",
    "offset",
    "on",
    "only",
    "or",
    "order",
    "others",
    "outer",
    "over",
    "overlaps",
    "partition",
    "placing",
    "plan",
    "pragma",
    "preceding",
    "primary",
    "query",
    "raise",
    "range",
    "recursive",
    "references",
    "regexp",
    "reindex",
    "release",
    "rename",
    "replace",
    "restrict",
    "returning",
    "right",
    "rollback",
    "row",
    "rows",
    "savepoint",
    "select",
    "session_user",
    "set",
    "similar",
    "some",
    "symmetric",
    "system_user",
    "table",
    "tablesample",
    "temp",
    "temporary",
    "then",
    "ties",
    "to",
    "trailing",
    "transaction",
    "trigger",
    "true",
    "unbounded",
    "union",
    "unique",
    "update",
    "user",
    "using",
    "vacuum",
    "values",
    "variadic",
    "verbose",
    "view",
    "virtual",
    "when",
    "where",
    "window",
    "with",
    "without",
};

// A text's bytes that are not put as they are: a quote, a control byte, a
// byte of the upper half.
constexpr std::uint64_t SpecialLanes(std::uint64_t lanes) {
  return (lanes & kEveryHighBit) | LanesBelow(lanes, 0x20) | LanesEqualTo(lanes, '\'') |
         LanesEqualTo(lanes, 0x7F);
}

// The SQL type of each kind of column.
const char* SqlTypeOf(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::kNumber:
      return "INTEGER";
    case ColumnKind::kDate:
      return "DATE";
    case ColumnKind::kTime:
      return "TIME";
    case ColumnKind::kSwitch:
      return "BOOLEAN";
    case ColumnKind::kText:
    case ColumnKind::kFlags:
    case ColumnKind::kLetter:
    case ColumnKind::kName:
      break;
  }
  return "TEXT";
}

// The values of a row: a comma before each but the first, texts and every
// other value that is no number or truth value in single quotes, NULL where
// there is no value.
struct SqlValues {
  struct State {
    const SqlText& text;
  };
  static constexpr std::size_t kBeforeRoom = 1;
  static constexpr std::size_t kNullRoom = 4;
  static constexpr std::size_t kQuoteRoom = 1;
  // The quotes; each byte of a text puts all eight bytes of its entry.
  static constexpr std::size_t TextRoom(const Column& c) {
    return 2 + c.maxLength * sizeof(SqlText::Entry::bytes);
  }
  template <std::size_t I>
  static char* Before(char* at, State&, bool first) {
    if (!first) *at++ = ',';
    return at;
  }
  static char* Null(char* at, State&) { return PutBytes(at, "NULL", 4); }
  static char* Integer(char* at, std::int32_t value) { return PutDecimal(at, value); }
  static char* Boolean(char* at, bool on) {
    return on ? PutBytes(at, "TRUE", 4) : PutBytes(at, "FALSE", 5);
  }
  // Dates, times, codes and flag letters hold no quote.
  static char* Quoted(char* at, const char* bytes, std::size_t count) {
    *at++ = '\'';
    at = PutBytes(at, bytes, count);
    *at++ = '\'';
    return at;
  }
  static char* Text(char* at, TextView text, State& state) {
    *at++ = '\'';
    const SqlText& table = state.text;
    at = PutScanned<SpecialLanes>(at, text.chars, text.length, [&](char* to, std::uint8_t c) {
      const SqlText::Entry& entry = table.byByte[c];
      std::memcpy(to, entry.bytes, sizeof entry.bytes);
      return to + entry.length;
    });
    *at++ = '\'';
    return at;
  }
};
using SqlFormat = Typed<SqlValues>;

// The statement's head before the row (its table name at most 63
// characters), a record number and its comma, the parentheses, the ";" and
// LF after the row; the scan's copies of eight.
static_assert(RoomOfColumns<SqlFormat>() + 96 + 12 + 4 + 8 <= kLineCapacity);

// The table of a map: a quote doubled, a CR ending its literal.
SqlText TextOf(const Shown* shown) {
  SqlText text;
  for (int b = 0; b < 256; ++b) {
    std::memcpy(text.byByte[b].bytes, shown[b].bytes, sizeof shown[b].bytes);
    text.byByte[b].length = shown[b].length;
  }
  auto put = [&](char byte, std::string_view bytes) {
    SqlText::Entry& entry = text.byByte[static_cast<unsigned char>(byte)];
    std::memcpy(entry.bytes, bytes.data(), bytes.size());
    entry.length = static_cast<std::uint8_t>(bytes.size());
  };
  put('\'', "''");
  const auto& cr = shown[static_cast<unsigned char>('\r')];
  if (cr.length == 1 && cr.bytes[0] == '\r') put('\r', "\r'||'");
  return text;
}

}  // namespace

SqlText SqlFileText(CodePage page) {
  return SqlTextOf(ExportFileMap(page));
}

SqlText SqlTextOf(const TextMap& shown) {
  return TextOf(shown.byByte);
}

bool IsReservedTableName(std::string_view name) {
  for (std::string_view prefix : {std::string_view("sqlite_"), std::string_view("pg_")}) {
    if (name.size() >= prefix.size() && SameLetters(name.substr(0, prefix.size()), prefix)) {
      return true;
    }
  }
  return false;
}

bool IsPlainTableName(std::string_view name) {
  if (IsReservedTableName(name)) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (name.empty() || name.size() > 63 || !letter(name[0])) return false;
  for (char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  for (std::string_view keyword : kKeywords) {
    if (SameLetters(keyword, name)) return false;
  }
  return true;
}

std::string SqlPrologue(std::string_view table, bool numbered, const ColumnChoice& columns) {
  std::string name(table);
  std::string script = "BEGIN;\nDROP TABLE IF EXISTS " + name + ";\nCREATE TABLE " + name + " (";
  const char* separator = "\n  ";
  if (numbered) {
    script += separator + std::string("record INTEGER");
    separator = ",\n  ";
  }
  for (int i = 0; i < (columns.All() ? kColumnCount : columns.count); ++i) {
    const Column& c = kColumns[columns.All() ? i : columns.index[i]];
    script += separator + std::string(c.name) + " " + SqlTypeOf(c.kind);
    separator = ",\n  ";
  }
  return script + "\n);\n";
}

void FormatSqlRow(const UserRecord& record, const SqlStyle& style, TextLine& line,
                  std::int32_t number) {
  char* at = line.bytes + line.length;
  *at++ = '(';
  if (number != 0) {
    at = PutDecimal(at, number);
    *at++ = ',';
  }
  SqlValues::State state{*style.text};
  at = PutChosenColumns<SqlFormat>(at, record, state, *style.columns);
  *at++ = ')';
  line.length = static_cast<std::size_t>(at - line.bytes);
}

HostError SqlSink::Begin() {
  std::string prologue = SqlPrologue(table, numbered, columns);
  return OutputBytes(output, prologue.data(), prologue.size());
}

HostError SqlSink::Put(std::int32_t number, const UserRecord& record) {
  // The row after the statement's head or after the row before it, and a
  // new statement once one holds its rows.
  if (rowsInStatement == 0) {
    std::string head = "INSERT INTO " + table + " VALUES\n";
    std::memcpy(line.bytes, head.data(), head.size());
    line.length = head.size();
  } else {
    line.bytes[0] = ',';
    line.bytes[1] = '\n';
    line.length = 2;
  }
  FormatSqlRow(record, style, line, numbered ? number : 0);
  if (++rowsInStatement == kSqlRowsAStatement) {
    rowsInStatement = 0;
    line.bytes[line.length++] = ';';
    line.bytes[line.length++] = '\n';
  }
  return OutputBytes(output, line.bytes, line.length);
}

HostError SqlSink::Abandon() {
  if (rowsInStatement == 0) return HostError{};
  return OutputBytes(output, "\n", 1);
}

HostError SqlSink::End() {
  std::string end = rowsInStatement > 0 ? ";\nCOMMIT;\n" : "COMMIT;\n";
  return OutputBytes(output, end.data(), end.size());
}
