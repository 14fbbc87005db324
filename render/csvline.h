// The CSV export of a user record, for spreadsheets and databases: RFC 4180
// with a header row of the 38 column names (the JSON keys), the values of
// the JSON Lines export, UTF-8, CR LF.
#pragma once

#include <cstdint>
#include <string>

#include "render/sink.h"
#include "render/textline.h"
#include "text/codepages.h"
#include "text/forms.h"
#include "userfile/schema.h"

// What each stored byte of a text becomes inside its quotes: a quote
// doubled, every other byte as a map of a form has it.
struct CsvText {
  Shown byByte[256];
};

// The texts of a file: decoded from the code page to UTF-8, control bytes
// kept as the code points they are, but NUL, at which some readers cut a
// field short, as U+2400 (the symbol for NUL).
[[nodiscard]] CsvText CsvFileText(CodePage page = CodePage::k437);
// The texts as a terminal in that form shows them (control bytes as glyphs).
[[nodiscard]] CsvText CsvTextOf(const TextMap& shown);

struct CsvStyle {
  const CsvText* text = nullptr;
  // A text that begins with =, +, -, @, a tab or a CR gets a "'" first, so
  // that a spreadsheet does not take it for a formula.
  bool guardFormulas = true;
  const ColumnChoice* columns = &kEveryColumn;  // in their order
};

// The header row of the columns chosen and its CR LF; with a record number
// first (--scan) when numbered.
[[nodiscard]] std::string CsvHeader(bool numbered, const ColumnChoice& columns = kEveryColumn);

// Builds the record's row and its CR LF into line:
// - texts between quotes, as stored, quotes doubled;
// - dates "YYYY-MM-DD" and times "HH:MM" between quotes when real, else an
//   empty field; codes as their letter or name between quotes, or empty;
//   flag sets as the letters of the set flags between quotes;
// - numbers as integers, switches as true or false, never quoted.
// With a record number (--scan), it is the first field. Returns how many of
// its texts were guarded.
int FormatCsvLine(const UserRecord& record, const CsvStyle& style, TextLine& line,
                  std::int32_t number = 0);

// The listing as CSV: the header row first (after a byte-order mark when
// asked for), then a row each; a scan's with their record's number first.
// The texts guarded against formulas are counted for the notice at the end.
struct CsvSink final : RecordSink {
  CsvSink(Output& output, CsvText text, bool guardFormulas, const ColumnChoice& columns,
          bool numbered, bool bom, std::uint64_t& guarded)
      : output(output),
        text(text),
        columns(columns),
        style{&this->text, guardFormulas, &this->columns},
        numbered(numbered),
        bom(bom),
        guarded(guarded) {}
  HostError Begin() override;
  HostError Put(std::int32_t number, const UserRecord& record) override;

  Output& output;
  CsvText text;
  ColumnChoice columns;
  CsvStyle style;
  bool numbered;
  bool bom;
  std::uint64_t& guarded;
  TextLine line;
};
