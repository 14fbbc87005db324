// A program's options as one table, a row an option: every spelling, its
// value, its help, what it sets and what it cannot be given with. The
// parser, the usage's option lines, the nearest spelling to a mistyped one
// and every refusal are made from the table; nothing else names an option.
//
// Spellings: the long form --name (--name=VALUE or --name VALUE where it
// takes a value), the same as a slash word /name in any case, as DOS
// switches are (/name=VALUE, /name VALUE); a DOS switch /x in either case;
// and a few others written out exactly (-h, /?, //).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "failure/error.h"
#include "host/files.h"
#include "options/names.h"
#include "text/codepages.h"
#include "text/forms.h"
#include "text/letters.h"

// The value an option chooses of one of the program's settings (a format,
// say); setting 0: it chooses none.
struct Choice {
  std::uint8_t setting = 0;
  std::uint8_t value = 0;
};

[[nodiscard]] constexpr bool OtherValueOfOneSetting(Choice a, Choice b) {
  return a.setting != 0 && a.setting == b.setting && a.value != b.value;
}

// How a program's settings take a choice, and which two choices cannot both
// take effect: by default, two values of one setting; a program may have
// more such rules.
template <typename Settings>
struct ChoiceRules {
  void (*choose)(Settings& settings, Choice choice) = nullptr;
  bool (*clash)(Choice a, Choice b) = OtherValueOfOneSetting;
};

// Where an option stands in the synopsis: among the options of the first
// line; heading a line of its own with the options that go with it
// (userlist --check); alone on a line (pickcol /list); or on the last line,
// the help and the version.
enum class SynopsisPlace : std::uint8_t { kFirstLine, kOwnLine, kAlone, kLastLine };

// What an option's value is, for the shells' completions: a word, a path,
// or a list of names separated by commas.
enum class ValueKind : std::uint8_t { kWord, kPath, kList };

template <typename Settings>
struct OptionRow {
  std::string_view name;         // the long name, for --name and /name
  std::string_view letter = {};  // the DOS switch /x, in either case
  // A switch the DOS program had (/l, /d): its single-dash form (-l) was
  // ignored there, and is ignored, with a warning, still. The single-dash
  // form of any other row's letter or name (-j, -csv) is refused.
  bool fromDos = false;
  std::span<const std::string_view> also = {};  // other spellings, exactly as written
  std::string_view value = {};    // the value's name in the usage ("PATH"); none: no value
  std::string_view valueIs = {};  // what the value must be, when it is missing or unknown
  ValueKind valueKind = ValueKind::kWord;
  std::vector<std::string> (*values)() = nullptr;  // the words or names it takes, where known
  std::string_view help = {};                      // the usage's words, lines split at '\n'
  std::string_view asksFor = {};  // what the option asks for, when it clashes with another
  Choice choice = {};             // what it chooses, which another choice may clash with
  SynopsisPlace place = SynopsisPlace::kFirstLine;
  std::string_view under = {};  // the option it qualifies, inside whose brackets it stands
  // Sets what the option sets, with its value (empty when it takes none);
  // false when the value names nothing the option knows. None: the option
  // only makes its choice.
  bool (*set)(Settings& settings, std::string_view value) = nullptr;
  // Why the option does nothing beside the others given, or nullptr when it
  // takes effect.
  const char* (*idle)(const Settings& settings) = nullptr;
  // What is wrong with a value that set refused, beyond what valueIs says
  // (the name that is none, and the nearest ones); nullptr: nothing more.
  std::string (*whyNot)(std::string_view value) = nullptr;
};

// The values of --encoding and --codepage, for the shells' completions.
[[nodiscard]] std::vector<std::string> EncodingNames();
[[nodiscard]] std::vector<std::string> CodePageNumbers();

// The rows both programs have, over settings that hold an encoding and
// the help and version requests.
inline constexpr std::string_view kHelpAlso[] = {"-h", "/?", "-?"};

// idle: why the encoding does nothing beside the other settings, where a
// program has such settings.
template <typename Settings>
constexpr OptionRow<Settings> EncodingRow(std::string_view help,
                                          const char* (*idle)(const Settings&) = nullptr) {
  return {.name = "encoding",
          .value = "NAME",
          .valueIs = kEncodingValueIs,
          .values = EncodingNames,
          .help = help,
          .set = [](Settings& s,
                    std::string_view name) { return TakeEncodingNamed(name, &s.encoding); },
          .idle = idle};
}

// The DOS code page the BBS's texts are in, for settings that hold one.
template <typename Settings>
constexpr OptionRow<Settings> CodePageRow(std::string_view help) {
  return {.name = optionname::kCodePage,
          .value = "N",
          .valueIs = kCodePageValueIs,
          .values = CodePageNumbers,
          .help = help,
          .set = [](Settings& s, std::string_view number) {
            std::optional<CodePage> page = CodePageNumbered(number);
            if (page) s.codePage = *page;
            return page.has_value();
          }};
}

template <typename Settings>
constexpr OptionRow<Settings> HelpRow() {
  return {.name = optionname::kHelp,
          .letter = "h",
          .also = kHelpAlso,
          .help = "this text",
          .place = SynopsisPlace::kLastLine,
          .set = [](Settings& s, std::string_view) { return s.help = true; }};
}

template <typename Settings>
constexpr OptionRow<Settings> VersionRow() {
  return {.name = "version",
          .help = "the name and version",
          .place = SynopsisPlace::kLastLine,
          .set = [](Settings& s, std::string_view) { return s.version = true; }};
}

// An argument that is no option, kept for the warning that names it.
struct IgnoredArgument {
  std::string argument;
  PathKind kind = PathKind::kNothing;  // what it names on the host, if anything (ignored ones)
  int position = 0;                    // of the command line: argv[position]
};

// An option given, as typed.
struct GivenOption {
  std::size_t row = 0;
  std::string spelled;  // without its value
  std::string value;
  int position = 0;
};

// What the table made of a command line: the settings, the arguments that
// are no option (ignored, or a program's operands), the warnings of options
// that do nothing beside the others, and the refusal of a request that
// cannot be carried out as given (then nothing else counts).
template <typename Settings>
struct ParsedArguments {
  Settings settings;
  std::vector<GivenOption> given;
  std::vector<IgnoredArgument> others;
  std::vector<std::string> idle;
  Error refused;
};

// How a program takes what is no option: ignores it with a warning, or keeps
// it as an operand (pickcol's column names).
enum class OthersAre : std::uint8_t { kIgnored, kOperands };

namespace optiontable {

// prefix followed by text, built by appending: GCC 12 at -O3 warns falsely
// of an overlapping copy in the sum of a literal and a string.
inline std::string Prefixed(std::string_view prefix, std::string_view text) {
  std::string joined;
  joined.reserve(prefix.size() + text.size());
  joined.append(prefix);
  joined.append(text);
  return joined;
}

// One spelling of one row.
struct Spelled {
  bool matched = false;
  bool hasValue = false;   // "=VALUE" was written with it
  std::string_view value;  // after the "="
};

// Whether the argument spells the row's option: name, letter and the other
// spellings, each with its own rule of case.
Spelled Spell(std::string_view argument, std::string_view name, std::string_view letter,
              std::span<const std::string_view> also);

// Whether an argument that spells no option is still plainly a mistyped
// one of the table: a long option (--anything), or a slash word of three
// letters or more, letters only, that names nothing on the host and lies
// within two edits (fewer than half its letters) of a slash word of the
// table. Returns the spellings nearest to it, or nothing when it is not.
struct Mistyped {
  bool is = false;
  std::vector<std::string> nearest;
};
Mistyped MistypedOption(std::string_view argument, const std::vector<std::string>& longForms,
                        const std::vector<std::string>& slashForms);

// Whether the argument has the shape of one MistypedOption may call
// mistyped (before the table's forms are gathered to compare it with).
bool ShapedLikeAnOption(std::string_view argument);

// The word of a single-dash argument ("j" of "-j", "csv" of "-CSV=x"), or
// nothing where it has none (no "-", or "--").
std::string_view SingleDashWord(std::string_view argument);

// The name of a long option written with ":" before its value
// ("table" of "--table:members"), or nothing.
std::string_view LongNameBeforeColon(std::string_view argument);

// The refusal of a long option given its value after ":", as Windows
// switches take it, where a long option takes "=".
std::string ColonValueLine(std::string_view program, std::string_view argument,
                           std::string_view name, bool takesValue);

// The usage's line of a row: "  /l, /L, --legend      the legend first".
std::vector<std::string> UsageLines(std::string_view spellings, std::string_view help);

// The text with {values} put as the values' list: "437, 850 or 866", the
// first marked as the default where markDefault is set.
std::string Filled(std::string_view text, const std::vector<std::string>& values, bool markDefault);

// The refusals' one lines.
std::string UnknownOptionLine(std::string_view program, std::string_view argument,
                              const std::vector<std::string>& nearest);
std::string NoValueLine(std::string_view program, std::string_view spelled,
                        std::string_view valueIs);
std::string NotAValueLine(std::string_view program, std::string_view argument,
                          std::string_view valueIs, std::string_view why = {});
std::string TakesNoValueLine(std::string_view program, std::string_view argument,
                             std::string_view spelled);
std::string GivenTwiceLine(std::string_view program, std::string_view spelled,
                           std::string_view first, std::string_view second);
std::string ClashLine(std::string_view program, std::string_view first, std::string_view firstAsks,
                      std::string_view second, std::string_view secondAsks);
std::string IdleLine(std::string_view program, std::string_view spelled, std::string_view why);

}  // namespace optiontable

// The long spellings of every row (--name), for the nearest one to a
// mistyped long option.
template <typename Settings>
std::vector<std::string> LongForms(std::span<const OptionRow<Settings>> rows) {
  std::vector<std::string> forms;
  for (const auto& row : rows) {
    if (!row.name.empty()) forms.push_back(optiontable::Prefixed("--", row.name));
  }
  return forms;
}

// The spellings a single "-" before a row's letter or name means ("-j":
// /j and --json), or nothing where it names no row, or a DOS switch's
// letter (-l, -d), which stays ignored.
template <typename Settings>
std::vector<std::string> SingleDashMeant(std::string_view argument,
                                         std::span<const OptionRow<Settings>> rows) {
  std::string_view word = optiontable::SingleDashWord(argument);
  if (word.empty()) return {};
  for (const auto& row : rows) {
    bool byLetter = !row.letter.empty() && SameLetters(word, row.letter);
    if (byLetter && row.fromDos) return {};
    if (!byLetter && (row.name.empty() || !SameLetters(word, row.name))) continue;
    std::vector<std::string> forms;
    if (!row.letter.empty()) forms.push_back(optiontable::Prefixed("/", row.letter));
    if (!row.name.empty()) forms.push_back(optiontable::Prefixed("--", row.name));
    return forms;
  }
  return {};
}

// The shortest spelling of every row as a user would type it, DOS forms
// first: for the nearest meaning of an ignored argument.
template <typename Settings>
std::vector<std::string> CommonForms(std::span<const OptionRow<Settings>> rows) {
  std::vector<std::string> forms;
  for (const auto& row : rows) {
    if (!row.letter.empty()) forms.push_back(optiontable::Prefixed("/", row.letter));
    for (std::string_view also : row.also) {
      if (also.size() == 2 && also[0] == '/') forms.emplace_back(also);
    }
  }
  for (const std::string& form : LongForms(rows)) forms.push_back(form);
  return forms;
}

// The row's spellings as the usage and the manual show them: the DOS forms
// first (the switch in both cases, the others that begin with a slash),
// then the long form with its value, then the rest.
template <typename Settings>
std::vector<std::string> ShownSpellings(const OptionRow<Settings>& row) {
  std::vector<std::string> shown;
  if (!row.letter.empty()) {
    const char upper = static_cast<char>(row.letter[0] & ~0x20);
    shown.push_back(optiontable::Prefixed("/", row.letter));
    shown.push_back(optiontable::Prefixed("/", std::string_view(&upper, 1)));
  }
  for (std::string_view also : row.also) {
    if (also[0] == '/') shown.emplace_back(also);
  }
  if (!row.name.empty()) {
    std::string longForm = optiontable::Prefixed("--", row.name);
    if (!row.value.empty()) longForm += optiontable::Prefixed(" ", row.value);
    shown.push_back(longForm);
  }
  for (std::string_view also : row.also) {
    if (also[0] != '/') shown.emplace_back(also);
  }
  return shown;
}

// The row's help and what its value must be, with its values put where
// they stand for them.
template <typename Settings>
std::string HelpOf(const OptionRow<Settings>& row) {
  return optiontable::Filled(row.help, row.values ? row.values() : std::vector<std::string>(),
                             true);
}
template <typename Settings>
std::string ValueIsOf(const OptionRow<Settings>& row) {
  return optiontable::Filled(row.valueIs, row.values ? row.values() : std::vector<std::string>(),
                             false);
}

// The usage's option lines of the whole table.
template <typename Settings>
std::vector<std::string> OptionUsage(std::span<const OptionRow<Settings>> rows) {
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string spellings;
    for (const std::string& spelling : ShownSpellings(row)) {
      spellings += (spellings.empty() ? "" : ", ") + spelling;
    }
    for (std::string& line : optiontable::UsageLines(spellings, HelpOf(row))) {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

// Reads the arguments (argv[1] on) against the table, in order: each option
// is set as it comes; a value option takes what follows its "=" or the next
// argument. The first refusal in the order of the arguments ends the reading;
// after it, two options that cannot both take effect are refused by the
// first pair of them in that order.
template <typename Settings>
ParsedArguments<Settings> ParseWithTable(std::string_view program,
                                         std::span<const OptionRow<Settings>> rows, int argc,
                                         const char* const* argv, OthersAre others,
                                         ChoiceRules<Settings> rules = {}) {
  using namespace optiontable;
  ParsedArguments<Settings> parsed;
  std::vector<GivenOption>& given = parsed.given;
  auto refuse = [&](std::string line) {
    parsed.refused = Error::Of(UsageRefused{std::move(line), {}});
    return std::move(parsed);
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    std::size_t r = 0;
    Spelled spelled;
    for (; r < rows.size(); ++r) {
      spelled = Spell(argument, rows[r].name, rows[r].letter, rows[r].also);
      if (spelled.matched) break;
    }
    if (r == rows.size() && others == OthersAre::kIgnored) {
      // A single dash before an option of this tool is a GNU habit, not a
      // DOS one: refused, with the spelling meant.
      if (std::vector<std::string> meant = SingleDashMeant(argument, rows); !meant.empty()) {
        return refuse(UnknownOptionLine(program, argument, meant));
      }
    }
    // A long option with its value after a colon (--codepage:866) is no
    // operand either: refused with the spelling meant.
    if (r == rows.size()) {
      std::string_view colon = LongNameBeforeColon(argument);
      for (const auto& row : rows) {
        if (!colon.empty() && row.name == colon) {
          return refuse(ColonValueLine(program, argument, row.name, !row.value.empty()));
        }
      }
    }
    if (r == rows.size()) {
      if (others == OthersAre::kIgnored && ShapedLikeAnOption(argument)) {
        Mistyped mistyped = MistypedOption(argument, LongForms(rows), [&] {
          std::vector<std::string> forms;
          for (const auto& row : rows) {
            if (!row.name.empty()) forms.push_back(Prefixed("/", row.name));
          }
          return forms;
        }());
        if (mistyped.is) return refuse(UnknownOptionLine(program, argument, mistyped.nearest));
      }
      PathKind kind = others == OthersAre::kIgnored ? KindOfHostPath(std::string(argument))
                                                    : PathKind::kNothing;
      parsed.others.push_back({std::string(argument), kind, i});
      continue;
    }
    const OptionRow<Settings>& row = rows[r];
    const int position = i;
    std::string asTyped(
        argument.substr(0, argument.size() - (spelled.hasValue ? spelled.value.size() + 1 : 0)));
    std::string value;
    if (row.value.empty()) {
      if (spelled.hasValue) return refuse(TakesNoValueLine(program, argument, asTyped));
    } else if (spelled.hasValue) {
      value = spelled.value;
      if (value.empty()) return refuse(NoValueLine(program, asTyped, ValueIsOf(row)));
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      return refuse(NoValueLine(program, asTyped, ValueIsOf(row)));
    }
    for (const GivenOption& before : given) {
      if (before.row == r && !row.value.empty() && before.value != value) {
        return refuse(GivenTwiceLine(program, asTyped, before.value, value));
      }
    }
    if (row.choice.setting != 0 && rules.choose != nullptr) {
      rules.choose(parsed.settings, row.choice);
    }
    if (row.set != nullptr && !row.set(parsed.settings, value)) {
      std::string written = spelled.hasValue ? std::string(argument) : asTyped + " " + value;
      return refuse(NotAValueLine(program, written, ValueIsOf(row),
                                  row.whyNot != nullptr ? row.whyNot(value) : std::string()));
    }
    given.push_back({r, asTyped, value, position});
  }
  for (std::size_t a = 0; a < given.size(); ++a) {
    for (std::size_t b = a + 1; b < given.size(); ++b) {
      const auto& first = rows[given[a].row];
      const auto& second = rows[given[b].row];
      if (given[a].row != given[b].row && rules.clash(first.choice, second.choice)) {
        return refuse(
            ClashLine(program, given[a].spelled, first.asksFor, given[b].spelled, second.asksFor));
      }
    }
  }
  std::uint64_t told = 0;
  for (const GivenOption& each : given) {
    const auto& row = rows[each.row];
    if (row.idle == nullptr || (told >> each.row & 1)) continue;
    if (const char* why = row.idle(parsed.settings)) {
      told |= std::uint64_t{1} << each.row;
      parsed.idle.push_back(IdleLine(program, each.spelled, why));
    }
  }
  return parsed;
}
