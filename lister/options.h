// userlist's options: one table, a row an option, from which its command
// line is read, its usage's option lines are written, and its refusals and
// warnings are made. Anything that is not an option is ignored, so that old
// batch files that pass more still run, and named in a warning with its
// nearest meaning; what is plainly a mistyped option is refused.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "options/optiontable.h"
#include "text/codepages.h"
#include "text/forms.h"
#include "userfile/schema.h"

struct ListOptions {
  int legends = 0;  // the legend first, once for each
  bool delimited = false;
  bool json = false;
  char dateSeparator = '-';
  std::optional<std::string> file;  // this user file alone ("-": standard input)
  bool check = false;
  bool scan = false;
  bool csv = false;
  bool bom = false;
  bool guardFormulas = true;
  bool sql = false;
  std::string table = "users";  // of the SQL script
  ColumnChoice columns;         // of the JSON, CSV and SQL exports
  CodePage codePage = CodePage::k437;
  std::optional<std::uint32_t> waitSeconds;  // the longest wait for another program
  Encoding encoding = Encoding::kAuto;
  bool help = false;
  bool version = false;
};

// The table.
[[nodiscard]] std::span<const OptionRow<ListOptions>> ListOptionTable();

// The command line read against the table.
[[nodiscard]] ParsedArguments<ListOptions> ParseArguments(int argc, const char* const* argv);

// What the run writes, of the options given: a check's report (text, or
// JSON with /j), an SQL script, CSV, JSON Lines, delimited or fixed-column
// lines.
enum class ListFormat { kFixed, kDelimited, kJson, kCsv, kSql, kCheckText, kCheckJson };
[[nodiscard]] ListFormat FormatOf(const ListOptions& options);

// The spellings an argument that is none is compared with, for the nearest
// that the warning ignoring it gives.
[[nodiscard]] const std::vector<std::string>& OptionSpellings();
