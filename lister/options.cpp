// userlist's table of options.
#include "lister/options.h"

#include <array>

#include "endings/endings.h"
#include "host/clock.h"
#include "lister/formats.h"
#include "options/names.h"
#include "options/nearest.h"

namespace {

using Options = ListOptions;

// A whole number of seconds, at most a day.
bool TakeSeconds(std::string_view text, std::optional<std::uint32_t>* seconds) {
  // An empty text is refused here because the loop would otherwise read it as 0. Five digits can
  // give at most 99999, so value cannot overflow before the range check below. The limit counts
  // characters, so "000060" is refused although "00060" is taken as 60.
  if (text.empty() || text.size() > 5) return false;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // The bound itself passes: 86400 is taken and 86401 refused. The result is stored only after
  // this last check, so a refused text leaves *seconds as it was.
  if (value > 86400) return false;
  *seconds = value;
  return true;
}

// A count of users: digits alone, at most 18 of them.
bool TakeCount(std::string_view text, std::optional<std::uint64_t>* count) {
  // Eighteen digits reach at most 999999999999999999, well below the 64-bit limit, so the
  // multiplication needs no overflow check. "0" is accepted and is a count of its own, distinct
  // from an option that was not given.
  if (text.empty() || text.size() > 18) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  *count = value;
  return true;
}

// A day YYYY-MM-DD of the calendar.
bool TakeDay(std::string_view text, std::optional<DayNumber>* day) {
  // The length has to be checked before the dashes are looked at, and it also keeps every index in
  // the loops below within the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  std::int64_t parts[3] = {};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (std::size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      // Each part starts at 0 and grows digit by digit: "2024-02-29" gives 2024, 2 and 29.
      parts[p] = parts[p] * 10 + (text[i] - '0');
    }
  }
  // Ten characters of the right shape are not yet a day: "2023-13-45" gets this far. What passes
  // is packed into one number, 2024-02-29 becoming 20240229, so that comparing two numbers
  // compares the days. ReadSchemaValues packs the host's date in the same way, and the two must
  // stay alike.
  if (!IsDayOfCalendar(parts[0], parts[1], parts[2])) return false;
  *day = parts[0] * 10000 + parts[1] * 100 + parts[2];
  return true;
}

// The words for a refused column list. The setters return only true or false, so the list is read
// a second time here to learn which fault it has. --columns and --duplicates use this directly,
// while --sort first takes the directions off its keys.
std::string WhyNotColumns(std::string_view list) {
  ColumnList read = ReadColumnList(list);
  std::string name(read.name);
  switch (read.fault) {
    case ColumnListFault::kUnknown: {
      std::string why = "no column is named \"" + name + "\"";
      std::vector<std::string> nearest = NearestNames(name, ColumnNameList());
      for (std::size_t i = 0; i < nearest.size(); ++i) {
        // The first name opens the parenthesis and the later ones follow after a comma, as in (the
        // nearest: name, alias).
        why += (i == 0 ? " (the nearest: " : ", ") + nearest[i];
      }
      // The parenthesis is closed only if the loop opened one, that is, if there was at least one
      // near name.
      return nearest.empty() ? why : why + ")";
    }
    case ColumnListFault::kTwice:
      return "\"" + name + "\" is named twice";
    case ColumnListFault::kEmpty:
      return "a name is missing between its commas";
    case ColumnListFault::kNone:
      break;
  }
  // Reached only when ReadColumnList finds no fault, so an empty text means there is nothing to
  // tell.
  return "";
}

// The rows after the formats': what the run goes through, and the rest.
constexpr OptionRow<Options> kAfterFormats[] = {
    {.name = "columns",
     .value = "LIST",
     .valueIs = "column names, separated by commas (pickcol /list names them)",
     .valueKind = ValueKind::kList,
     .values = ColumnNameList,
     .help = "only these columns, in order, for /j, --csv and --sql\n"
             "(--columns name,calls,laston)",
     .set =
         [](Options& o, std::string_view list) {
           // The choice is stored whether or not the list has a fault; the value returned is what
           // tells the parser to refuse it.
           ColumnList read = ReadColumnList(list);
           o.columns = read.choice;
           return read.fault == ColumnListFault::kNone;
         },
     .idle = [](const Options& o) -> const char* {
       // The pass is tested before the format, because a check has no use for columns whichever
       // format is chosen. A null result means the option takes effect; a text is the reason it
       // does not, and ends up in a warning.
       if (o.pass == Pass::kCheck) return "a check's report has no columns to pick";
       return FormatRowOf(o.format).columns
                  ? nullptr
                  : "it picks the columns of /j, --csv and --sql; pickcol cuts fixed-column lines";
     },
     .whyNot = WhyNotColumns},
    {.name = optionname::kScan,
     .help = "every record in file order, whatever the links say",
     .asksFor = "every record in file order",
     .choice = {kChoosesPass, static_cast<std::uint8_t>(Pass::kScan)}},
    {.name = optionname::kCheck,
     .help = "a report of the user file (header, tree, bad links, odd fields)",
     .asksFor = "a report of the user file",
     .choice = {kChoosesPass, static_cast<std::uint8_t>(Pass::kCheck)},
     .place = SynopsisPlace::kOwnLine},
    CodePageRow<Options>("the BBS's code page, {values}: how its texts and folder names are "
                         "decoded"),
    {.name = "wait",
     .value = "SECONDS",
     .valueIs = "a whole number of seconds, 0 to 86400",
     .help = "the longest a read or write waits for another node\n(0: no wait)",
     .set = [](Options& o, std::string_view text) { return TakeSeconds(text, &o.waitSeconds); }},
    EncodingRow<Options>("{values}:\nhow the text is written",
                         [](const Options& o) -> const char* {
                           return o.pass == Pass::kCheck
                                      ? "a check's report is UTF-8 wherever it goes"
                                      : nullptr;
                         }),
    {.name = optionname::kFile,
     .value = "PATH",
     .valueIs = "the path of a user file",
     .valueKind = ValueKind::kPath,
     .help = "the user file PATH alone, read-only, without CONFIG.QRD\n"
             "(--file - reads it from standard input)",
     .set = [](Options& o, std::string_view path) { return o.file = std::string(path), true; }},
    {.name = "where",
     .value = "EXPR",
     .valueIs = "an expression over the columns, such as \"laston < today - 365\"",
     .help = "only the users EXPR holds for: comparisons of a column with a value "
             "(=, !=, <, <=, >, >=), ~ 'PATTERN', is null, and, or, not",
     .asksFor = "the users an expression holds for",
     .choice = {kChoosesUsers, 1},
     .set = [](Options& o, std::string_view text) { return o.where = std::string(text), true; }},
    {.name = "sort",
     .value = "KEYS",
     .valueIs = "columns, comma-separated, each led by - for descending",
     .values = ColumnNameList,
     .help = "the users in the order of these columns' values (-name: descending); "
             "ties keep the tree's order",
     .asksFor = "the users sorted",
     .choice = {kChoosesOrder, kSortedOrder},
     .set = [](Options& o,
               std::string_view list) { return ReadOrderColumns(list, true, &o.sortBy); },
     .whyNot = [](std::string_view list) { return WhyNotColumns(WithoutDirections(list)); }},
    {.name = "duplicates",
     .value = "COLUMNS",
     .valueIs = "columns, comma-separated",
     .values = ColumnNameList,
     .help = "only the users who share these columns' values with another (texts "
             "without regard to case), grouped",
     .asksFor = "the users grouped by what they share",
     .choice = {kChoosesOrder, kDuplicatesOrder},
     .set = [](Options& o,
               std::string_view list) { return ReadOrderColumns(list, false, &o.sharing); },
     .whyNot = WhyNotColumns},
    {.name = "limit",
     .value = "N",
     .valueIs = "a whole number of users, 0 or more",
     .help = "at most the first N users",
     .asksFor = "the first users alone",
     .choice = {kChoosesUsers, 1},
     .set = [](Options& o, std::string_view text) { return TakeCount(text, &o.limit); }},
    {.name = "count",
     .help = "one line with how many users the other options select",
     .asksFor = "how many users there are",
     .choice = {kChoosesUsers, 1},
     .set = [](Options& o, std::string_view) { return o.count = true, true; }},
    {.name = "today",
     .value = "YYYY-MM-DD",
     .valueIs = "a day of the calendar, YYYY-MM-DD",
     .help = "the day today stands for in --where (the host's local date)",
     .asksFor = "the day of a question's today",
     .choice = {kChoosesUsers, 1},
     .set = [](Options& o, std::string_view text) { return TakeDay(text, &o.today); },
     .idle = [](const Options& o) -> const char* {
       return o.where ? nullptr : "it gives the day of today in --where, which is not given";
     }},
    HelpRow<Options>(),
    VersionRow<Options>(),
};

// The whole table: each format's option followed by its companions, then
// the rest.
std::vector<OptionRow<Options>> AllRows() {
  // The rows are copied from the tables, so that choice, idle, under and help can be filled in
  // here without touching the tables themselves.
  std::vector<OptionRow<Options>> rows;
  std::span<const FormatRow> formats = FormatTable();
  for (std::size_t place = 0; place < formats.size(); ++place) {
    const FormatRow& format = formats[place];
    // A format with no option name gets no row, yet it still uses up its place, so the numbers of
    // the formats after it do not shift.
    if (!format.option.name.empty()) {
      OptionRow<Options> row = format.option;
      // The value is the format's index in FormatTable, not the row's index in this vector. Choose
      // later puts it into ListOptions::format, where 0 is the default. It must fit in eight bits.
      row.choice = {kChoosesFormat, static_cast<std::uint8_t>(place)};
      // A format that brings its own idle test keeps it; the test for --count is only filled in
      // where there is none.
      if (row.idle == nullptr) {
        row.idle = [](const Options& o) -> const char* {
          return o.count ? kCountWritesNoLines : nullptr;
        };
      }
      rows.push_back(row);
    }
    // Each companion is taken by value because its under is set before it is stored, which ties it
    // to the option of the format it belongs to.
    for (OptionRow<Options> companion : format.companions) {
      companion.under = format.option.name;
      rows.push_back(companion);
    }
  }
  rows.insert(rows.end(), std::begin(kAfterFormats), std::end(kAfterFormats));
  // The check's help names its exit codes, as the endings' table has them.
  static const std::string checkHelp =
      "a report of the user file (header, tree, bad links, odd fields); exit code " +
      VerdictExitsText();
  for (OptionRow<Options>& row : rows) {
    // The row is found by what it chooses and not by its position or name, so rows can be moved or
    // added without changing this loop.
    if (row.choice.setting == kChoosesPass && row.choice.value == std::uint8_t(Pass::kCheck)) {
      // The row does not own its help text, which is why checkHelp is static: it has to live as
      // long as the rows that refer to it.
      row.help = checkHelp;
    }
  }
  return rows;
}

// Built on the first call and kept until the process ends. Parsing, the synopsis, the spellings
// and the public table all use this one vector, so they cannot disagree about the options.
const std::vector<OptionRow<Options>>& Rows() {
  static const std::vector<OptionRow<Options>> rows = AllRows();
  return rows;
}

// A value that cannot be read, told in three lines: what is wrong, the
// value, and a caret under the place (its byte `at`, shown at its
// character).
Error CaretRefusal(std::string_view option, const std::string& value, std::size_t at,
                   const std::string& why) {
  // Counts characters, not bytes: UTF-8 continuation bytes have 10 as their top bits and are
  // skipped. With the value "é<5" and at = 2, the byte C3 counts and A9 does not, so the caret
  // gets one space and stands under "<". If at is the value's length or more, the caret stands
  // just after the last character.
  std::size_t column = 0;
  for (std::size_t i = 0; i < at && i < value.size(); ++i) {
    if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) ++column;
  }
  UsageRefused refused;
  refused.line = "userlist: " + LongOption(option) + ": " + why;
  // Both lines begin with the same two spaces; change one and the other must follow, or the caret
  // points at the wrong place.
  refused.more = {"  " + value, "  " + std::string(column, ' ') + "^"};
  return Error::Of(std::move(refused));
}

// The values read against the schema once the whole command line is: the
// expression of --where (whose today may be --today's, given after it), and
// the template of --format.
Error ReadSchemaValues(Options& o) {
  // The host's clock is asked only when there is an expression and no --today. A fault in the
  // expression returns at once, so when the template is wrong too, only the expression is told.
  if (o.where) {
    DayNumber today = 0;
    if (o.today) {
      today = *o.today;
    } else {
      CalendarDay local = HostLocalDate();
      // The year is widened first so that the sum is made in 64 bits. 7 March 2025 gives 20250307,
      // the form TakeDay stores.
      today = std::int64_t{local.year} * 10000 + local.month * 100 + local.day;
    }
    if (std::optional<WhereFault> fault = ReadWhere(*o.where, today, &o.whereRead)) {
      return CaretRefusal("where", *o.where, fault->at, fault->why);
    }
  }
  // The template is read only if its format is the one chosen; otherwise templateRead stays empty.
  if (FormatChosen(o, "format")) {
    if (std::optional<TemplateFault> fault = ReadTemplate(o.lineTemplate, &o.templateRead)) {
      return CaretRefusal("format", o.lineTemplate, fault->at, fault->why);
    }
  }
  return Error{};
}

// Carries out the choices that are plain values of a setting. Those of kChoosesUsers and
// kChoosesOrder change nothing here, since the set functions of those options store what they
// need; their choice values serve to find clashes.
void Choose(Options& o, Choice choice) {
  if (choice.setting == kChoosesFormat) o.format = choice.value;
  if (choice.setting == kChoosesPass) o.pass = static_cast<Pass>(choice.value);
}

}  // namespace

// The span points into the static vector of Rows, so it stays valid for the rest of the process.
std::span<const OptionRow<ListOptions>> ListOptionTable() {
  return Rows();
}

ParsedArguments<ListOptions> ParseArguments(int argc, const char* const* argv) {
  ParsedArguments<ListOptions> parsed = ParseWithTable<ListOptions>(
      "userlist", Rows(), argc, argv, OthersAre::kIgnored, {Choose, ListChoicesClash});
  // This has to come after the whole table parse, since --today may follow --where. A refusal
  // already found is kept and the values are then not read, so their parsed forms may be used only
  // when refused is empty.
  if (!parsed.refused) parsed.refused = ReadSchemaValues(parsed.settings);
  return parsed;
}

// Given the same rows, Choose and clash test as the parse, so that the synopsis follows the rules
// the command line is held to.
std::vector<SynopsisLine> ListSynopsis() {
  return SynopsisOf<ListOptions>(Rows(), {Choose, ListChoicesClash});
}

const std::vector<std::string>& OptionSpellings() {
  // Gathered once: a command line may hold many words that are no option.
  static const std::vector<std::string> spellings = CommonForms<ListOptions>(Rows());
  return spellings;
}
