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
#include "options/synopsis.h"
#include "query/order.h"
#include "query/where.h"
#include "render/template.h"
#include "text/codepages.h"
#include "text/forms.h"
#include "userfile/schema.h"

// What a run goes through: the tree (a listing), every record in file order
// (--scan), or the check of the whole file (--check).
enum class Pass : std::uint8_t { kTree, kScan, kCheck };

// How the lines are written: a row of the format table (lister/formats.h),
// by its place there; the first, the fixed-column line, is the default.
using Format = std::uint8_t;

// The settings that an option chooses one value of; two options that choose
// different values of one setting cannot both take effect.
// The options that choose which users are written (--where, --limit,
// --count, --today) choose the one value of a setting of their own, so that
// they clash with the check, which writes no users.
// --sort and --duplicates choose two values of one setting, the order.
enum : std::uint8_t {
  kChoosesFormat = 1,
  kChoosesPass = 2,
  kChoosesUsers = 3,
  kChoosesOrder = 4,
};
enum : std::uint8_t { kSortedOrder = 1, kDuplicatesOrder = 2 };

struct ListOptions {
  Pass pass = Pass::kTree;
  Format format = 0;
  int legends = 0;  // the legend first, once for each
  char dateSeparator = '-';
  std::optional<std::string> file;  // this user file alone ("-": standard input)
  bool bom = false;
  bool guardFormulas = true;
  std::string table = "users";  // of the SQL script
  ColumnChoice columns;         // of the JSON, CSV and SQL exports
  CodePage codePage = CodePage::k437;
  std::optional<std::uint32_t> waitSeconds;  // the longest wait for another program
  std::optional<std::string> where;          // the users kept: those the expression holds of
  WhereExpression whereRead;                 // the expression, read against the schema
  std::optional<std::uint64_t> limit;        // at most this many users written
  bool count = false;                        // how many users, instead of the users
  std::optional<DayNumber> today;            // the day `today` stands for (--today)
  std::vector<OrderColumn> sortBy;           // --sort's columns
  std::vector<OrderColumn> sharing;          // --duplicates' columns
  std::string lineTemplate;                  // --format's
  std::vector<TemplatePart> templateRead;    // and its parts, read against the schema
  Encoding encoding = Encoding::kAuto;
  bool help = false;
  bool version = false;
};

// The table.
[[nodiscard]] std::span<const OptionRow<ListOptions>> ListOptionTable();

// The synopsis the table makes: the listing's line, the check's, the help's.
[[nodiscard]] std::vector<SynopsisLine> ListSynopsis();

// The command line read against the table.
[[nodiscard]] ParsedArguments<ListOptions> ParseArguments(int argc, const char* const* argv);

// The spellings an argument that is none is compared with, for the nearest
// that the warning ignoring it gives.
[[nodiscard]] const std::vector<std::string>& OptionSpellings();
