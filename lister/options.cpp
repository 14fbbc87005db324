// userlist's table of options.
#include "lister/options.h"

#include <array>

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
  return o.json || o.csv || o.check;
}

constexpr std::string_view kSlashDatesAlso[] = {"//"};

using Options = ListOptions;
constexpr OptionRow<Options> kRows[] = {
    {.name = "legend",
     .letter = "l",
     .help = "the column legend first, once for each /l",
     .set = [](Options& o, std::string_view) { return ++o.legends, true; },
     .idle = [](const Options& o) -> const char* {
       return WritesOwnFormat(o) ? "the legend stands above fixed-column and delimited lines only"
                                 : nullptr;
     }},
    {.name = "delimited",
     .letter = "d",
     .help = "comma-separated lines in the DOS form instead of fixed columns",
     .asksFor = "delimited lines",
     .excludes = Rows({kJson, kCsv, kCheck}),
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
     .help = "JSON Lines in UTF-8, one object per user, instead (no legend);\n"
             "with --check, the report as one JSON object",
     .asksFor = "JSON Lines",
     .excludes = Rows({kDelimited, kCsv}),
     .set = [](Options& o, std::string_view) { return o.json = true; }},
    {.name = "csv",
     .help = "CSV for spreadsheets and databases instead: a header row, UTF-8,\n"
             "the values of /j; texts that begin with = + - @ get a ' first",
     .asksFor = "CSV",
     .excludes = Rows({kDelimited, kJson, kCheck}),
     .set = [](Options& o, std::string_view) { return o.csv = true; }},
    {.name = "bom",
     .help = "the CSV begins with a byte-order mark (for spreadsheets)",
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
     .help = "a report of the user file: header, tree, bad links, odd fields;\n"
             "exit code 0 sound, 10 records no link reaches, 11 damaged",
     .asksFor = "a report of the user file",
     .excludes = Rows({kDelimited, kCsv, kScan}),
     .set = [](Options& o, std::string_view) { return o.check = true; }},
    EncodingRow<Options>("auto (the default), cp437 or utf-8: how the text is written"),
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
  if (options.csv) return ListFormat::kCsv;
  if (options.json) return ListFormat::kJson;
  return options.delimited ? ListFormat::kDelimited : ListFormat::kFixed;
}

std::vector<std::string> OptionSpellings() {
  return CommonForms<ListOptions>(kRows);
}
