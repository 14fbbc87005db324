// The notices and warnings of userlist, and the end of a run through the
// table of endings.
#include "lister/report.h"

#include "endings/endings.h"
#include "host/dospath.h"
#include "host/shell.h"
#include "host/stdstreams.h"
#include "host/system.h"
#include "lister/options.h"
#include "options/names.h"
#include "options/nearest.h"
#include "text/forms.h"
#include "userfile/schema.h"

namespace {

// Counted in timer ticks, not milliseconds; ReportOutcome hands it to WaitTicks together with the
// run's timer method.
constexpr std::int16_t kExplanationWaitTicks = 4;

}  // namespace

std::string LongWaitNotice(const HoldUp& holdUp) {
  std::string line = "userlist: waiting for another node to release ";
  // Only a lock violation concerns a stretch of bytes, so the range is named for that code alone;
  // for any other code the notice speaks of the file as a whole.
  if (holdUp.dos == kDosLockViolation) {
    line += RangeText(holdUp.bytes) + " of ";
  }
  // The path is a pointer followed without a test, so every hold-up passed in must have one set.
  // HolderText is joined on without a space, so any separator has to come from its own text.
  line += std::string(RoleName(holdUp.role)) + " " + *holdUp.path;
  line += HolderText(holdUp.holder);
  return line;
}

std::string IgnoredArgumentWarning(const IgnoredArgument& ignored) {
  const std::string& argument = ignored.argument;
  std::string line = "userlist: ignoring " + argument + ": ";
  // Slashes alone are a mistyped option ("///"), not the top folder.
  bool slashes = argument.find_first_not_of('/') == std::string::npos;
  // An argument of slashes alone is treated as naming nothing, whatever kind was found for it. An
  // empty argument also passes both this test and the one for dashes, and so ends in the plain "it
  // is not an option" line with no nearest name.
  switch (slashes ? PathKind::kNothing : ignored.kind) {
    case PathKind::kFolder:
      return line +
             "it is a folder, not an option; to list the BBS there, run userlist in that "
             "folder or " +
             RunWithSetting("KORVA", argument, "userlist");
    case PathKind::kFile:
      return line + "it is a file, not an option; to list a user file on its own, give " +
             LongOption(optionname::kFile) + " " + ShellWord(argument);
    default:
      break;
  }
  // Dashes alone (--, which other tools take for the end of their options)
  // name no option to be near.
  bool dashes = argument.find_first_not_of('-') == std::string::npos;
  std::vector<std::string> nearest =
      dashes ? std::vector<std::string>() : NearestNames(argument, OptionSpellings());
  // No nearest name is the normal case for dashes alone, and possible for any argument unlike
  // every option; the line then points only to the help.
  if (nearest.empty())
    return line + "it is not an option (" + UserlistWith(optionname::kHelp) + " lists them)";
  return line + "it is not an option; the nearest is " + OneOf(nearest) + " (" +
         UserlistWith(optionname::kHelp) + " lists them)";
}

std::string WidthNoticeText(const WidthNotice& widths, CodePage page) {
  if (widths.lines == 0) return "";
  std::string count = widths.lines == 1 ? "1 line is" : std::to_string(widths.lines) + " lines are";
  std::string line = "userlist: " + count + " not " + std::to_string(kFixedLineWidth) +
                     " characters wide, the first that of record " +
                     std::to_string(widths.firstRecord) + " (" +
                     ShownOnError(widths.firstName, page) + ")";
  // The verb here follows the number of columns, not of lines: 3 lines with one column at fault
  // read "3 lines are not ..., where ... does not fit its column". Without named columns the
  // clause is dropped.
  if (!widths.columns.empty()) {
    bool one = widths.columns.size() == 1;
    line += ", where " + AllOf(widths.columns) +
            (one ? " does not fit its column" : " do not fit their columns");
  }
  return line +
         "; the columns after it stand elsewhere, and a cut by position (pickcol) takes "
         "wrong values from them. /d or /j keep every value apart.";
}

std::string CleanedSettingNotice(const PathSettingValue& setting) {
  const std::string& name = setting.name;
  const std::string& value = setting.value;
  // Both views look into the setting's raw text. Trimming moves only the ends of the second one,
  // so the first still has every space for the bracketed message.
  std::string_view raw = setting.raw;
  std::string_view trimmed = raw;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  // What was taken off is told from lengths alone, which relies on value being raw without its
  // outer spaces and then its quotes. For two spaces, "C:\BBS" in quotes and one space, raw has 11
  // characters, trimmed 8 and value 6, so both flags are set.
  bool spaces = trimmed.size() != raw.size();
  bool quotes = trimmed.size() != value.size();
  std::string line = "userlist: " + name + " is ";
  // Brackets show where the spaces are.
  if (value.empty()) {
    // This case has to come before the others: trimmed may be empty here, and front() further down
    // must not be called on an empty view.
    return line + "[" + std::string(raw) + "], " + (quotes ? "quotes and " : "") +
           "spaces alone; it names no folder";
  }
  if (spaces && kHostSystem == HostSystem::kWindows) {
    return line + "[" + std::string(raw) + "] with " + (quotes ? "quotes and " : "") +
           "spaces around it; taken as " + value +
           " (cmd's set keeps every space before && in the value: " + QuotedCmdSet(name, value) +
           " && userlist)";
  }
  if (spaces) {
    return line + "[" + std::string(raw) + "] with " + (quotes ? "quotes and " : "") +
           "spaces around it; taken as " + value +
           " (a shell keeps the spaces inside a setting's quotes: " +
           RunWithSetting(name, value, "userlist") + ")";
  }
  // With the spaces handled above, trimmed equals raw here and only quotes were removed. A leading
  // double quote gets the advice about cmd; any other quoting gets the general one below.
  if (trimmed.front() == '"') {
    return line + std::string(raw) + " with its quotes; taken as " + value +
           " (cmd's set keeps quotes in the value, but not those around the whole assignment: " +
           QuotedCmdSet(name, value) + ")";
  }
  return line + std::string(raw) + " with its quotes; taken as " + value +
         " (quotes inside a setting are part of its value: set it without them)";
}

std::string GuardNoticeText(const RunOutcome& outcome) {
  if (outcome.guarded == 0) return "";
  std::string count =
      outcome.guarded == 1 ? "1 text begins" : std::to_string(outcome.guarded) + " texts begin";
  return "userlist: " + count +
         " with =, +, -, @, a tab or a CR and got a ' before it, so that a spreadsheet does "
         "not run it as a formula; " +
         LongOption(optionname::kNoFormulaGuard) + " writes every text as stored (for a database)";
}

std::vector<std::string> ScanNotices(const RunOutcome& outcome) {
  std::vector<std::string> notices;
  // The run sets scanned only when the scan ended without a failure, so counts left by a scan that
  // broke off are never reported as if they covered the file.
  if (!outcome.scanned) return notices;
  const Scanned& scan = outcome.scan;
  if (scan.unused > 0) {
    notices.push_back(
        "userlist: the scan left out " +
        (scan.unused == 1 ? std::string("1 record") : std::to_string(scan.unused) + " records") +
        " of all zeros, never used");
  }
  if (scan.trailing > 0) {
    notices.push_back(
        "userlist: the scan left out " +
        RangeText({scan.trailingAt, static_cast<std::uint32_t>(scan.trailing)}) + " (" +
        (scan.trailing == 1 ? std::string("1 byte") : std::to_string(scan.trailing) + " bytes") +
        "), too few for a record of the " + std::to_string(scan.recsize) +
        " bytes the header gives; " + UserlistWith(optionname::kCheck) + " tells more");
  }
  if (scan.impossible > 0) {
    std::vector<std::string> numbers;
    for (std::int32_t n : scan.firstImpossible) numbers.push_back(std::to_string(n));
    // The total counts every such record while the list holds only the first ones: a total of 12
    // with 10 listed gives "2 more". The subtraction is unsigned, so the list must never be longer
    // than the total, or the difference wraps to a huge number.
    std::uint64_t more = scan.impossible - scan.firstImpossible.size();
    if (more > 0) numbers.push_back(std::to_string(more) + " more");
    notices.push_back("userlist: the scan listed " +
                      (scan.impossible == 1
                           ? std::string("1 record that holds")
                           : std::to_string(scan.impossible) + " records that hold") +
                      " values no user record can hold (a text longer than its field, a date "
                      "or a time that is none, a code outside its table): " +
                      (scan.impossible == 1 ? "record " : "records ") + AllOf(numbers) + "; " +
                      UserlistWith(optionname::kCheck) + " tells more");
  }
  return notices;
}

std::string ListedNoticeText(const RunOutcome& outcome) {
  const TreeListed& listed = outcome.listed;
  // The flag decides, not a comparison of the two counts, so whoever fills the outcome must set it
  // for the notice to appear.
  if (!listed.fewer) return "";
  std::string line = "userlist: listed " + std::to_string(listed.users) + " of the " +
                     std::to_string(listed.fileUsers) +
                     (listed.fileUsers == 1 ? " user" : " users") + " the file holds";
  // A tree that changed during the walk may list fully on a second run, so that is advised first;
  // otherwise the links themselves fall short, and a check is suggested instead.
  if (listed.changed) {
    return line +
           ": the tree changed while it was listed (a node was writing); run userlist again, "
           "or " +
           UserlistWith(optionname::kScan) + " lists them all";
  }
  return line + ": the tree's links reach no more; " + UserlistWith(optionname::kCheck) +
         " tells why, and " + UserlistWith(optionname::kScan) + " lists them all";
}

void KeepOptionsInRemedy(Error& failure, const std::vector<GivenOption>& given) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely of an overlapping
  // copy in the sum of a literal and a string.
  std::string words;
  // Every word brings its own space in front, so the result can follow a command directly and
  // stays empty when no options were given. Given --count and then --limit with 5, it is " --count
  // --limit 5".
  for (const GivenOption& option : given) {
    words += ' ';
    words += ShellWord(option.spelled);
    if (option.value.empty()) continue;
    words += ' ';
    words += ShellWord(option.value);
  }
  // Only these two kinds of failure carry options for a suggested command; any other is left as it
  // is. The words replace what the field held rather than adding to it.
  if (OpenFailed* open = failure.As<OpenFailed>()) open->options = words;
  if (TransferFailed* transfer = failure.As<TransferFailed>()) transfer->options = words;
}

namespace {

// "7 (linked left from record 3)", or the tree's root.
std::string BlankReachedText(const BlankReached& blank) {
  std::string text = std::to_string(blank.record) + " (";
  // Holder 0 means that no record links here; record numbers start at 1, so it cannot be mistaken
  // for a real one.
  if (blank.holder == 0) return text + "the tree's root)";
  return text + "linked " + LinkSideName(blank.side) + " from record " +
         std::to_string(blank.holder) + ")";
}

}  // namespace

std::string BlankNoticeText(const RunOutcome& outcome) {
  const TreeListed& listed = outcome.listed;
  if (listed.blanks == 0) return "";
  std::vector<std::string> named;
  for (const BlankReached& blank : listed.firstBlanks) named.push_back(BlankReachedText(blank));
  // As with the scan's list, firstBlanks must not hold more entries than blanks counts, since this
  // difference is unsigned too.
  std::uint64_t more = listed.blanks - listed.firstBlanks.size();
  if (more > 0) named.push_back(std::to_string(more) + " more");
  const bool one = listed.blanks == 1;
  std::string wrote =
      "userlist: wrote " + std::to_string(listed.users) + (listed.users == 1 ? " user" : " users");
  if (listed.blanksPut) {
    wrote += " and " + (one ? std::string("1 line") : std::to_string(listed.blanks) + " lines") +
             " of zeros";
  }
  return wrote + (one ? "; record " : "; records ") + AllOf(named) + (one ? " holds" : " hold") +
         " only zeros, wiped or never written: " +
         (listed.blanksPut ? (one ? "listed as that line" : "listed as those lines") : "left out") +
         "; " + UserlistWith(optionname::kCheck) + " tells more";
}

int ExitCodeOfRun(const RunOutcome& outcome) {
  // A failure outranks the verdict, and the verdict means something only once checked is set,
  // which happens after the report has been written. A listing that ended well also takes this
  // branch, with an empty failure.
  if (outcome.failure || !outcome.checked) return ExitCodeOf(outcome.failure);
  return ExitCodeOfVerdict(outcome.verdict);
}

void ReportOutcome(const RunOutcome& outcome) {
  Ending ending = EndingOf(outcome.failure, outcome.page);
  WriteEnding(ending);
  // The wait comes after the lines are written, so it never holds back the explanation; an ending
  // without an I/O error code returns at once.
  if (ending.ioErrorCode != kDosOk) WaitTicks(outcome.timerMethod, kExplanationWaitTicks);
}
