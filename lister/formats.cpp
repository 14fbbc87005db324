// The table of formats, with the sinks each one writes through.
#include "lister/formats.h"

#include "host/stdstreams.h"
#include "host/terminal.h"
#include "lister/outcome.h"
#include "options/names.h"
#include "render/checkreport.h"
#include "render/csvline.h"
#include "render/delimitedline.h"
#include "render/fixedline.h"
#include "render/jsonline.h"
#include "render/sqlscript.h"

namespace {

using Options = ListOptions;

// The texts of the CSV and the SQL as their output shows them: a file's
// exact UTF-8, or a terminal's form.
CsvText CsvTextFor(TextForm form, CodePage page) {
  // CsvFileText serves only the exact form. For any other form the code page is mapped by
  // MapOfForm first, so the CSV is shown as that output form shows its characters.
  return form == TextForm::kExact ? CsvFileText(page) : CsvTextOf(MapOfForm(form, page));
}
// The same choice as CsvTextFor makes, with the SQL's own text types; the two must agree on what
// kExact means.
SqlText SqlTextFor(TextForm form, CodePage page) {
  return form == TextForm::kExact ? SqlFileText(page) : SqlTextOf(MapOfForm(form, page));
}

// True for the scan pass alone. The JSON, CSV and SQL sinks take it as a flag, while the DOS lines
// and the template are made without it.
bool Scans(const Options& o) {
  return o.pass == Pass::kScan;
}

// It has the signature of makeReportSink, so that a row can name it directly. The flag handed to
// the sink is true only when standard output takes the locale's form; every other form gives
// false.
std::unique_ptr<ReportSink> TextReport(const Options& o, Output& output) {
  return std::make_unique<TextReportSink>(output,
                                          StandardOutputForm(o.encoding) == TextForm::kLocale);
}

// The formats without a legend or dates of their own kind.
bool WritesOwnFormat(const Options& o);

// A named array at namespace scope, so that it lives as long as the constexpr row that refers to
// it.
constexpr std::string_view kSlashDatesAlso[] = {"//"};

// The options of the DOS lines, fixed-column and delimited alike.
constexpr OptionRow<Options> kDosLineCompanions[] = {
    {.name = "legend",
     .letter = "l",
     .fromDos = true,
     .help = "the column legend first, once for each /l",
     .set = [](Options& o, std::string_view) { return ++o.legends, true; },
     .idle = [](const Options& o) -> const char* {
       // Tested before the format: with --count no line is written in whatever format, so that
       // reason comes first even when the format would make the option idle as well.
       if (o.count) return kCountWritesNoLines;
       // A null result means that the option takes effect. A check counts as a format of its own
       // here, so a legend asked for beside it gets this reason even with fixed columns.
       return WritesOwnFormat(o) ? "the legend stands above fixed-column and delimited lines only"
                                 : nullptr;
     }},
    {.name = "slash-dates",
     .also = kSlashDatesAlso,
     .help = "dates as 07/04/95 instead of 07-04-95",
     .set = [](Options& o, std::string_view) { return o.dateSeparator = '/', true; },
     .idle = [](const Options& o) -> const char* {
       if (o.count) return kCountWritesNoLines;
       return WritesOwnFormat(o) ? "it writes the dates of fixed-column and delimited lines only"
                                 : nullptr;
     }},
};

// A setter's result says whether the value was taken. The guard's setter stores false and negates
// the value of that assignment, so it returns true like the others.
constexpr OptionRow<Options> kCsvCompanions[] = {
    {.name = "bom",
     .help = "a byte-order mark first in the CSV, for spreadsheets",
     .set = [](Options& o, std::string_view) { return o.bom = true; },
     .idle = [](const Options& o) -> const char* {
       return FormatChosen(o, "csv") ? nullptr : "it marks a CSV export (--csv)";
     }},
    {.name = optionname::kNoFormulaGuard,
     .help = "the CSV's texts exactly as stored, no ' (for databases)",
     .set = [](Options& o, std::string_view) { return !(o.guardFormulas = false); },
     .idle = [](const Options& o) -> const char* {
       return FormatChosen(o, "csv") ? nullptr : "it applies to --csv only";
     }},
};

// The name is tested before it is stored, so a refused one returns false and leaves the table's
// name as it was. The view is copied into a string that the options own.
bool TakeTableName(std::string_view name, std::string* table) {
  if (!IsPlainTableName(name)) return false;
  *table = std::string(name);
  return true;
}

constexpr OptionRow<Options> kSqlCompanions[] = {
    {.name = "table",
     .value = "NAME",
     .valueIs = "a table name: a letter or _, then letters, digits or _ (at most 63), "
                "and no SQL keyword",
     .help = "the SQL script's table: users unless given",
     .set = [](Options& o, std::string_view name) { return TakeTableName(name, &o.table); },
     .idle = [](const Options& o) -> const char* {
       return FormatChosen(o, "sql") ? nullptr : "it names the table of an SQL script (--sql)";
     },
     .whyNot = [](std::string_view name) -> std::string {
       // An empty text means there is nothing to add: only a reserved name needs a reason beyond
       // the rule in valueIs, since it can look well formed and still be refused.
       if (!IsReservedTableName(name)) return "";
       return "SQLite keeps the names that begin with sqlite_ for itself, and PostgreSQL "
              "those that begin with pg_ for its catalogs";
     }},
};

// JSON Lines are objects and nothing else, CSV rows under their header: no
// legend above them. A scan's objects and rows say which record each is; a
// listing's follow the tree. A format is its place here; the first, the
// fixed-column line, is the one of no option.
constexpr FormatRow kFormats[] = {
    {.option = {},
     .companions = kDosLineCompanions,
     .dosLines = true,
     .ownText = false,
     .columns = false,
     .makeSink = [](const Options& o, Output& output,
                    RunOutcome& outcome) -> std::unique_ptr<RecordSink> {
       // Only this sink and the CSV's are given a part of the run's outcome, here the widths; the
       // other rows leave that parameter unnamed.
       return std::make_unique<FixedSink>(output, o.dateSeparator, o.legends, outcome.widths);
     },
     .makeReportSink = TextReport},
    {.option = {.name = "delimited",
                .letter = "d",
                .fromDos = true,
                .help = "the DOS comma-separated lines instead of fixed columns",
                .asksFor = "delimited lines"},
     .dosLines = true,
     .ownText = false,
     .columns = false,
     .makeSink = [](const Options& o, Output& output, RunOutcome&) -> std::unique_ptr<RecordSink> {
       // This row lists no companions, yet the legend and the date separator reach its sink: they
       // are listed under the first row and hold for both rows with dosLines set.
       return std::make_unique<DelimitedSink>(output, o.dateSeparator, o.legends);
     },
     .makeReportSink = nullptr},
    {.option = {.name = "json",
                .letter = "j",
                .help = "JSON Lines in UTF-8 instead, one object per user;\n"
                        "with --check, the report as one JSON object",
                .asksFor = "JSON Lines"},
     .dosLines = false,
     .ownText = true,
     .columns = true,
     .makeSink = [](const Options& o, Output& output, RunOutcome&) -> std::unique_ptr<RecordSink> {
       // The sink gets the stored code page itself, not a text chosen by the output's form as the
       // CSV and SQL sinks do.
       return std::make_unique<JsonSink>(output, Scans(o), o.codePage, o.columns);
     },
     .makeReportSink = [](const Options&, Output& output) -> std::unique_ptr<ReportSink> {
       return std::make_unique<JsonReportSink>(output);
     }},
    {.option = {.name = "csv",
                .help = "CSV instead, for spreadsheets and databases: a header row, UTF-8, the "
                        "values of /j, and a ' before a text that begins with =, +, - or @",
                .asksFor = "CSV"},
     .companions = kCsvCompanions,
     .dosLines = false,
     .ownText = true,
     .columns = true,
     .makeSink = [](const Options& o, Output& output,
                    RunOutcome& outcome) -> std::unique_ptr<RecordSink> {
       // The text form is settled here, once, when the sink is made, from the encoding option and
       // standard output.
       return std::make_unique<CsvSink>(
           output, CsvTextFor(StandardOutputForm(o.encoding), o.codePage), o.guardFormulas,
           o.columns, Scans(o), o.bom, outcome.guarded);
     },
     .makeReportSink = nullptr},
    {.option = {.name = "sql",
                .help = "an SQL script instead, for sqlite3 or psql: in one transaction the "
                        "table made anew and every user put in it, with typed columns",
                .asksFor = "an SQL script"},
     .companions = kSqlCompanions,
     .dosLines = false,
     .ownText = true,
     .columns = true,
     .makeSink = [](const Options& o, Output& output, RunOutcome&) -> std::unique_ptr<RecordSink> {
       return std::make_unique<SqlSink>(output,
                                        SqlTextFor(StandardOutputForm(o.encoding), o.codePage),
                                        o.table, o.columns, Scans(o));
     },
     .makeReportSink = nullptr},
    {.option = {.name = "format",
                .value = "TEMPLATE",
                .valueIs = "a template of a line, such as \"{name:25} {calls:>6}\"",
                .help = "a line a user from TEMPLATE, UTF-8: {COLUMN} the value /j gives, "
                        "{COLUMN:W} and {COLUMN:>W} in W characters, {#} the user's number",
                .asksFor = "lines of a template",
                .set =
                    [](Options& o, std::string_view text) {
                      // Any template is accepted at this point and merely kept. The sink below is
                      // built from templateRead, not from this string, so templateRead must be
                      // filled before makeSink is called.
                      return o.lineTemplate = std::string(text), true;
                    }},
     .dosLines = false,
     .ownText = true,
     .columns = false,
     .makeSink = [](const Options& o, Output& output, RunOutcome&) -> std::unique_ptr<RecordSink> {
       return MakeTemplateSink(o.templateRead, output, o.codePage);
     },
     .makeReportSink = nullptr},
};

// Defined after kFormats because it looks up a row, but declared above it because the companions'
// idle functions call it. CSV gives true by its row; fixed columns give true only in a check.
bool WritesOwnFormat(const Options& o) {
  return o.pass == Pass::kCheck || !FormatRowOf(o.format).dosLines;
}

}  // namespace

// A row's index is its Format value, so moving a row changes what stored values mean, and the
// first row must stay the default.
std::span<const FormatRow> FormatTable() {
  return kFormats;
}

// A value past the end falls back to the fixed-column row instead of reading outside the table:
// with six rows, 5 is the template and 6 gives row 0.
const FormatRow& FormatRowOf(Format format) {
  return format < std::size(kFormats) ? kFormats[format] : kFormats[0];
}

// Comparing names spares callers the row's index, but a name that no row has simply gives false,
// so the texts passed here must follow the table when an option is renamed.
bool FormatChosen(const ListOptions& options, std::string_view name) {
  return FormatRowOf(options.format).option.name == name;
}

// The order of the two choices does not matter: both are copies, swapped below until each test
// needs to look at one arrangement only.
bool ListChoicesClash(Choice a, Choice b) {
  if (OtherValueOfOneSetting(a, b)) return true;
  // Brings a choice of users or order into b. If both are of that kind, a is still no pass after
  // the swap and the pair does not clash.
  if (a.setting == kChoosesUsers || a.setting == kChoosesOrder) std::swap(a, b);
  if (b.setting == kChoosesUsers || b.setting == kChoosesOrder) {
    // Choosing users or their order conflicts with a check alone; a scan or any format goes with
    // it.
    return a.setting == kChoosesPass && static_cast<Pass>(a.value) == Pass::kCheck;
  }
  // From here the pass, if there is one, stands in a and the format in b.
  if (a.setting == kChoosesFormat && b.setting == kChoosesPass) std::swap(a, b);
  // A check with delimited lines clashes, as that row has no report sink; with JSON it does not,
  // nor does a scan with CSV. Pairs of other settings end here as false.
  return a.setting == kChoosesPass && static_cast<Pass>(a.value) == Pass::kCheck &&
         b.setting == kChoosesFormat && FormatRowOf(b.value).makeReportSink == nullptr;
}
