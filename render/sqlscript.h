// The SQL export: a script in standard SQL that SQLite and PostgreSQL both
// run unchanged. In one transaction it drops the table if it is there,
// makes it again with a typed column for each column of the export, and
// inserts every user, a few hundred rows a statement; a run that fails
// before its end writes no COMMIT, so that the database keeps the table it
// had. UTF-8, LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "render/sink.h"
#include "render/textline.h"
#include "text/codepages.h"
#include "text/forms.h"
#include "userfile/schema.h"

// What each stored byte of a text becomes inside its single quotes: a quote
// doubled, a carriage return followed by the literal's end and a new one
// ('...\r'||'...'), every other byte as a map of a form has it. The sqlite3
// shell takes a CR before a line feed for the end of a Windows line and
// drops it, even inside a literal; so no CR of a text stands before one.
struct SqlText {
  struct Entry {
    char bytes[8] = {};
    std::uint8_t length = 0;
  };
  Entry byByte[256];
};

// The texts of a file: decoded from the code page to UTF-8, control bytes
// as the code points they are, but NUL, which PostgreSQL takes in no text,
// as U+2400 (the symbol for NUL), as the CSV export has it.
[[nodiscard]] SqlText SqlFileText(CodePage page = CodePage::k437);
// The texts as a terminal in that form shows them (control bytes as glyphs).
[[nodiscard]] SqlText SqlTextOf(const TextMap& shown);

// Whether SQL takes the name as a table's name as it stands: a letter or
// "_", then letters, digits and "_", at most 63 of them (PostgreSQL's
// longest), no keyword of SQLite or PostgreSQL (user, order, table...), and
// no name the databases keep for themselves (see IsReservedTableName).
[[nodiscard]] bool IsPlainTableName(std::string_view name);

// Whether a database keeps the name for itself: SQLite the names that begin
// with sqlite_, PostgreSQL those that begin with pg_ (its catalogs), in any
// case.
[[nodiscard]] bool IsReservedTableName(std::string_view name);

struct SqlStyle {
  const SqlText* text = nullptr;
  const ColumnChoice* columns = &kEveryColumn;  // in their order
};

// The script's beginning: the transaction, the table dropped and made
// again, with a "record" column first when numbered (--scan).
[[nodiscard]] std::string SqlPrologue(std::string_view table, bool numbered,
                                      const ColumnChoice& columns = kEveryColumn);

// Puts the record's row of values, "(...)", after what line holds: texts in single
// quotes with their quotes doubled; dates 'YYYY-MM-DD' and times 'HH:MM'
// when real, else NULL; codes as their letter or name, or NULL; flag sets
// as the letters of the set flags; numbers as integers; switches TRUE or
// FALSE. With a record number (--scan) it is the first value.
void FormatSqlRow(const UserRecord& record, const SqlStyle& style, TextLine& line,
                  std::int32_t number = 0);

// The listing as an SQL script: the prologue, INSERT statements of up to
// kSqlRowsAStatement rows, then COMMIT.
inline constexpr int kSqlRowsAStatement = 250;
struct SqlSink final : RecordSink {
  SqlSink(Output& output, SqlText text, std::string table, const ColumnChoice& columns,
          bool numbered)
      : output(output),
        text(text),
        table(std::move(table)),
        columns(columns),
        style{&this->text, &this->columns},
        numbered(numbered) {}
  HostError Begin() override;
  HostError Put(std::int32_t number, const UserRecord& record) override;
  HostError End() override;
  // The row written last ends its line; no statement is closed and no
  // COMMIT is written, so that the table stays as it was.
  HostError Abandon() override;

  Output& output;
  SqlText text;
  std::string table;
  ColumnChoice columns;
  SqlStyle style;
  bool numbered;
  int rowsInStatement = 0;
  TextLine line;
};
