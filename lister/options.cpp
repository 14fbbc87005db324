// userlist's table of options.
#include "lister/options.h"

#include <array>

#include "options/nearest.h"
#include "render/sqlscript.h"

namespace {

// The rows, by their place in the table.
enum Row : int {
  kLegend,
  kDelimited,
  kSlashDates,
  kJson,
  kCsv,
  kBom,
  kNoFormulaGuard,
  kScan,
  kCheck,
  kSql,
  kTable,
  kColumnList,
  kCodePage,
  kWait,
  kEncoding,
  kFile,
  kHelp,
  kVersion,
  kRowCount,
};

constexpr std::uint64_t Rows(std::initializer_list<Row> rows) {
  std::uint64_t bits = 0;
  for (Row row : rows) bits |= std::uint64_t{1} << row;
  return bits;
}

// The formats without a legend or dates of their own kind.
bool WritesOwnFormat(const ListOptions& o) {
  return o.json || o.csv || o.sql || o.check;
}

bool TakeTableName(std::string_view name, std::string* table) {
  if (!IsPlainTableName(name)) return false;
  *table = std::string(name);
  return true;
}

// A whole number of seconds, at most a day.
bool TakeSeconds(std::string_view text, std::optional<std::uint32_t>* seconds) {
  if (text.empty() || text.size() > 5) return false;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value > 86400) return false;
  *seconds = value;
  return true;
}

// The names of the columns, for the nearest to one that is none.
std::vector<std::string_view> ColumnNames() {
  std::vector<std::string_view> names;
  for (const Column& c : kColumns) names.push_back(c.name);
  return names;
}

std::string WhyNotColumns(std::string_view list) {
  ColumnList read = ReadColumnList(list);
  std::string name(read.name);
  switch (read.fault) {
    case ColumnListFault::kUnknown: {
      std::string why = "no column is named \"" + name + "\"";
      std::vector<std::string> nearest = NearestNames(name, ColumnNames());
      for (std::size_t i = 0; i < nearest.size(); ++i) {
        why += (i == 0 ? " (the nearest: " : ", ") + nearest[i];
      }
      return nearest.empty() ? why : why + ")";
    }
    case ColumnListFault::kTwice:
      return "\"" + name + "\" is named twice";
    case ColumnListFault::kEmpty:
      return "a name is missing between its commas";
    case ColumnListFault::kNone:
      break;
  }
  return "";
}

constexpr std::string_view kSlashDatesAlso[] = {"//"};

using Options = ListOptions;
constexpr OptionRow<Options> kRows[] = {
    {.name = "legend",
     .letter = "l",
     .fromDos = true,
     .help = "the column legend first, once for each /l",
     .set = [](Options& o, std::string_view) { return ++o.legends, true; },
     .idle = [](const Options& o) -> const char* {
       return WritesOwnFormat(o) ? "the legend stands above fixed-column and delimited lines only"
                                 : nullptr;
     }},
    {.name = "delimited",
     .letter = "d",
     .fromDos = true,
     .help = "the DOS comma-separated lines instead of fixed columns",
     .asksFor = "delimited lines",
     .excludes = Rows({kJson, kCsv, kSql, kCheck}),
     .set = [](Options& o, std::string_view) { return o.delimited = true; }},
    {.name = "slash-dates",
     .also = kSlashDatesAlso,
     .help = "dates as 07/04/95 instead of 07-04-95",
     .set = [](Options& o, std::string_view) { return o.dateSeparator = '/', true; },
     .idle = [](const Options& o) -> const char* {
       return WritesOwnFormat(o) ? "it writes the dates of fixed-column and delimited lines only"
                                 : nullptr;
     }},
    {.name = "json",
     .letter = "j",
     .help = "JSON Lines in UTF-8 instead, one object per user;\n"
             "with --check, the report as one JSON object",
     .asksFor = "JSON Lines",
     .excludes = Rows({kDelimited, kCsv, kSql}),
     .set = [](Options& o, std::string_view) { return o.json = true; }},
    {.name = "csv",
     .help = "CSV instead, for spreadsheets and databases: a header row, UTF-8, the values of "
             "/j, and a ' before a text that begins with =, +, - or @",
     .asksFor = "CSV",
     .excludes = Rows({kDelimited, kJson, kSql, kCheck}),
     .set = [](Options& o, std::string_view) { return o.csv = true; }},
    {.name = "bom",
     .help = "a byte-order mark first in the CSV, for spreadsheets",
     .set = [](Options& o, std::string_view) { return o.bom = true; },
     .idle = [](const Options& o) -> const char* {
       return o.csv ? nullptr : "it marks a CSV export (--csv)";
     }},
    {.name = "no-formula-guard",
     .help = "the CSV's texts exactly as stored, no ' (for databases)",
     .set = [](Options& o, std::string_view) { return !(o.guardFormulas = false); },
     .idle = [](const Options& o) -> const char* {
       return o.csv ? nullptr : "it applies to --csv only";
     }},
    {.name = "scan",
     .help = "every record in file order, whatever the links say",
     .asksFor = "every record in file order",
     .excludes = Rows({kCheck}),
     .set = [](Options& o, std::string_view) { return o.scan = true; }},
    {.name = "check",
     .help = "a report of the user file (header, tree, bad links, odd fields); "
             "exit code 0 sound, 10 records no link reaches, 11 damaged, 12 no user file, "
             "13 changing under every pass",
     .asksFor = "a report of the user file",
     .excludes = Rows({kDelimited, kCsv, kSql, kScan}),
     .set = [](Options& o, std::string_view) { return o.check = true; }},
    {.name = "sql",
     .help = "an SQL script instead, for sqlite3 or psql: in one transaction the table "
             "made anew and every user put in it, with typed columns",
     .asksFor = "an SQL script",
     .excludes = Rows({kDelimited, kJson, kCsv, kCheck}),
     .set = [](Options& o, std::string_view) { return o.sql = true; }},
    {.name = "table",
     .value = "NAME",
     .valueIs = "a table name: a letter or _, then letters, digits or _ (at most 63), "
                "and no SQL keyword",
     .help = "the SQL script's table: users unless given",
     .set = [](Options& o, std::string_view name) { return TakeTableName(name, &o.table); },
     .idle = [](const Options& o) -> const char* {
       return o.sql ? nullptr : "it names the table of an SQL script (--sql)";
     },
     .whyNot = [](std::string_view name) -> std::string {
       if (!IsReservedTableName(name)) return "";
       return "SQLite keeps the names that begin with sqlite_ for itself, and PostgreSQL "
              "those that begin with pg_ for its catalogs";
     }},
    {.name = "columns",
     .value = "LIST",
     .valueIs = "column names, separated by commas (pickcol /list names them)",
     .help = "only these columns, in this order, for /j, --csv, --sql:\n"
             "--columns name,calls,laston",
     .set =
         [](Options& o, std::string_view list) {
           ColumnList read = ReadColumnList(list);
           o.columns = read.choice;
           return read.fault == ColumnListFault::kNone;
         },
     .idle = [](const Options& o) -> const char* {
       if (o.check) return "a check's report has no columns to pick";
       return o.json || o.csv || o.sql
                  ? nullptr
                  : "it picks the columns of /j, --csv and --sql; pickcol cuts fixed-column lines";
     },
     .whyNot = WhyNotColumns},
    CodePageRow<Options>("the BBS's code page, 437 (the default), 850, 852, 865 or 866: "
                         "how its texts and folder names are decoded"),
    {.name = "wait",
     .value = "SECONDS",
     .valueIs = "a whole number of seconds, 0 to 86400",
     .help = "the longest a read or write waits for another node\n(0: no wait)",
     .set = [](Options& o, std::string_view text) { return TakeSeconds(text, &o.waitSeconds); }},
    EncodingRow<Options>("auto (the default), cp437 or utf-8:\nhow the text is written",
                         [](const Options& o) -> const char* {
                           return o.check ? "a check's report is UTF-8 wherever it goes" : nullptr;
                         }),
    {.name = "file",
     .value = "PATH",
     .valueIs = "the path of a user file",
     .help = "the user file PATH alone, read-only, without CONFIG.QRD\n"
             "(--file - reads it from standard input)",
     .set = [](Options& o, std::string_view path) { return o.file = std::string(path), true; }},
    HelpRow<Options>(),
    VersionRow<Options>(),
};
static_assert(std::size(kRows) == kRowCount);

}  // namespace

std::span<const OptionRow<ListOptions>> ListOptionTable() {
  return kRows;
}

ParsedArguments<ListOptions> ParseArguments(int argc, const char* const* argv) {
  return ParseWithTable<ListOptions>("userlist", kRows, argc, argv, OthersAre::kIgnored);
}

ListFormat FormatOf(const ListOptions& options) {
  if (options.check) return options.json ? ListFormat::kCheckJson : ListFormat::kCheckText;
  if (options.sql) return ListFormat::kSql;
  if (options.csv) return ListFormat::kCsv;
  if (options.json) return ListFormat::kJson;
  return options.delimited ? ListFormat::kDelimited : ListFormat::kFixed;
}

const std::vector<std::string>& OptionSpellings() {
  // Gathered once: a command line may hold many words that are no option.
  static const std::vector<std::string> spellings = CommonForms<ListOptions>(kRows);
  return spellings;
}
