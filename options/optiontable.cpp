// The parts of the option tables' reading that do not depend on a
// program's settings: spellings, mistyped options, usage lines, the words
// of the refusals.
#include "options/optiontable.h"

#include <cctype>

#include "host/system.h"
#include "options/nearest.h"
#include "text/letters.h"

namespace optiontable {

namespace {

// "--name", "--name=VALUE", or after a slash in any case "/name",
// "/name=VALUE" and, as Windows switches take their values, "/name:VALUE".
Spelled SpellLong(std::string_view argument, std::string_view name) {
  std::string_view rest;
  bool slash = false;
  if (argument.rfind("--", 0) == 0 && argument.substr(2, name.size()) == name) {
    rest = argument.substr(2 + name.size());
  } else if (argument.size() > 1 && argument[0] == '/' &&
             SameLetters(argument.substr(1, name.size()), name)) {
    rest = argument.substr(1 + name.size());
    slash = true;
  } else {
    return Spelled{};
  }
  if (rest.empty()) return Spelled{true, false, {}};
  if (rest[0] == '=' || (slash && rest[0] == ':')) return Spelled{true, true, rest.substr(1)};
  return Spelled{};
}

bool AllLetters(std::string_view text) {
  for (char c : text) {
    // The cast is needed because isalpha is undefined for a negative char, which a byte above 127
    // can be.
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

constexpr std::size_t kHelpColumn = 24;  // where the usage's words begin
constexpr std::size_t kUsageWidth = 79;  // the widest line a console of 80 shows whole

// The characters of UTF-8 text: its bytes but the continuation bytes.
std::size_t ColumnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

}  // namespace

Spelled Spell(std::string_view argument, std::string_view name, std::string_view letter,
              std::span<const std::string_view> also) {
  for (std::string_view spelling : also) {
    if (argument == spelling) return Spelled{true, false, {}};
  }
  if (!letter.empty() && argument.size() >= 2 && argument[0] == '/' &&
      SameLetters(argument.substr(1, 1), letter)) {
    // "/j=x" or "/j:x": the switch with a value, which it takes none of.
    if (argument.size() == 2) return Spelled{true, false, {}};
    if (argument[2] == '=' || argument[2] == ':') return Spelled{true, true, argument.substr(3)};
  }
  if (name.empty()) return Spelled{};
  return SpellLong(argument, name);
}

namespace {

bool LongShaped(std::string_view argument) {
  // A bare "--" is not long-shaped, so it is never reported as an unknown option.
  return argument.size() > 2 && argument.rfind("--", 0) == 0;
}

bool SlashWordShaped(std::string_view argument) {
  return argument.size() >= 4 && argument[0] == '/' && AllLetters(argument.substr(1));
}

}  // namespace

bool ShapedLikeAnOption(std::string_view argument) {
  return LongShaped(argument) || SlashWordShaped(argument);
}

std::string_view SingleDashWord(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-' || argument[1] == '-') return {};
  return argument.substr(1, argument.find_first_of("=:") - 1);
}

std::string_view LongNameBeforeColon(std::string_view argument) {
  if (!LongShaped(argument)) return {};
  std::size_t colon = argument.find(':');
  if (colon == std::string_view::npos || argument.substr(0, colon).find('=') != argument.npos) {
    return {};
  }
  return argument.substr(2, colon - 2);
}

Mistyped MistypedOption(std::string_view argument, const std::vector<std::string>& longForms,
                        const std::vector<std::string>& slashForms) {
  Mistyped mistyped;
  if (LongShaped(argument)) {
    // Only the name is compared: "--encodng=x" is looked up as "--encodng". Without "=", find
    // gives npos and substr keeps the whole argument.
    std::string_view name = argument.substr(0, argument.find('='));
    // Any long-shaped argument counts as mistyped, even when no near name is found.
    mistyped.is = true;
    mistyped.nearest = NearestNames(name, longForms);
    return mistyped;
  }
  if (!SlashWordShaped(argument)) return mistyped;
  // The slash is not counted. "/hlp" has 3 letters and lies 1 edit from "/help": 2 * 1 < 3, so it
  // passes; 2 edits need at least 5 letters.
  std::size_t letters = argument.size() - 1;
  // One more than the largest distance accepted; forms gathered at 3 are dropped again at the end.
  std::size_t best = 3;
  for (const std::string& form : slashForms) {
    std::size_t distance = EditDistance(argument, form, best);
    // A strictly nearer form discards those gathered so far; ties are kept in table order, three
    // at most.
    if (distance < best) mistyped.nearest.clear(), best = distance;
    if (distance == best && mistyped.nearest.size() < 3) mistyped.nearest.push_back(form);
  }
  // A word that the host knows (a folder /bin, a file) is a path, not a
  // typo; a short word two edits from an option is as likely a word of its
  // own.
  mistyped.is = best <= 2 && 2 * best < letters &&
                KindOfHostPath(std::string(argument)) == PathKind::kNothing;
  if (!mistyped.is) mistyped.nearest.clear();
  return mistyped;
}

std::vector<std::string> UsageLines(std::string_view spellings, std::string_view help) {
  std::vector<std::string> lines;
  const std::string indent(kHelpColumn, ' ');
  std::string line = "  " + std::string(spellings);
  // Spellings too long for their column stand on a line of their own.
  if (line.size() + 2 > kHelpColumn) {
    lines.push_back(line);
    line = indent;
  } else {
    line.resize(kHelpColumn, ' ');
  }
  // The words, as many to a line as an 80-column console shows whole; a
  // '\n' of the help begins a line of its own.
  bool first = true;
  for (std::size_t at = 0; at <= help.size();) {
    std::size_t end = help.find_first_of(" \n", at);
    if (end == std::string_view::npos) end = help.size();
    std::string_view word = help.substr(at, end - at);
    if (!word.empty()) {
      if (!first && ColumnsOf(line) + 1 + ColumnsOf(word) > kUsageWidth) {
        lines.push_back(line);
        line = indent;
        first = true;
      }
      if (!first) line += ' ';
      line += word;
      first = false;
    }
    if (end < help.size() && help[end] == '\n') {
      lines.push_back(line);
      line = indent;
      first = true;
    }
    at = end + 1;
  }
  lines.push_back(line);
  return lines;
}

namespace {

// In the words of the system's users: /? on Windows, --help elsewhere.
std::string Tail(std::string_view program) {
  std::string_view help = kHostSystem == HostSystem::kWindows ? " /?" : " --help";
  return " (" + std::string(program) + std::string(help) + " lists the options)";
}

}  // namespace

std::string UnknownOptionLine(std::string_view program, std::string_view argument,
                              const std::vector<std::string>& nearest) {
  std::string line = std::string(program) + ": unknown option " + std::string(argument);
  if (!nearest.empty()) line += "; the nearest is " + OneOf(nearest);
  return line + Tail(program);
}

std::string Filled(std::string_view text, const std::vector<std::string>& values,
                   bool markDefault) {
  const std::string_view marker = "{values}";
  std::size_t at = text.find(marker);
  if (at == std::string_view::npos) return std::string(text);
  std::vector<std::string> named = values;
  if (markDefault && !named.empty()) named[0] += " (the default)";
  return std::string(text.substr(0, at)) + OneOf(named) +
         std::string(text.substr(at + marker.size()));
}

std::string NoValueLine(std::string_view program, std::string_view spelled,
                        std::string_view valueIs) {
  // valueIs follows "needs" here and "must be" in NotAValueLine, so a row's wording has to read
  // well after both.
  return std::string(program) + ": " + std::string(spelled) + " needs " + std::string(valueIs) +
         Tail(program);
}

std::string NotAValueLine(std::string_view program, std::string_view argument,
                          std::string_view valueIs, std::string_view why) {
  std::string line = std::string(program) + ": " + std::string(argument) + ": the value must be " +
                     std::string(valueIs);
  if (!why.empty()) line += "; " + std::string(why);
  return line + Tail(program);
}

std::string ColonValueLine(std::string_view program, std::string_view argument,
                           std::string_view name, bool takesValue) {
  std::string line =
      std::string(program) + ": " + std::string(argument) + ": --" + std::string(name);
  if (!takesValue) return line + " takes no value" + Tail(program);
  std::string value(argument.substr(argument.find(':') + 1));
  return line + " takes its value after = or as the next argument (--" + std::string(name) + "=" +
         value + "); /" + std::string(name) + ":" + value + " is the Windows way" + Tail(program);
}

std::string TakesNoValueLine(std::string_view program, std::string_view argument,
                             std::string_view spelled) {
  // argument is the whole of what was typed and spelled the part before "=", as in "--help=x:
  // --help takes no value".
  return std::string(program) + ": " + std::string(argument) + ": " + std::string(spelled) +
         " takes no value" + Tail(program);
}

std::string GivenTwiceLine(std::string_view program, std::string_view spelled,
                           std::string_view first, std::string_view second) {
  // ParseWithTable calls this only when the two values differ; repeating an option with the same
  // value is accepted.
  return std::string(program) + ": " + std::string(spelled) + " is given twice, as " +
         std::string(first) + " and as " + std::string(second) + "; give it once" + Tail(program);
}

std::string ClashLine(std::string_view program, std::string_view first, std::string_view firstAsks,
                      std::string_view second, std::string_view secondAsks) {
  // Both asksFor texts are printed, so rows that can clash each need one, whichever of them
  // declares the exclusion.
  return std::string(program) + ": " + std::string(first) + " and " + std::string(second) +
         " cannot be given together: " + std::string(first) + " asks for " +
         std::string(firstAsks) + ", " + std::string(second) + " for " + std::string(secondAsks) +
         "; give one of them" + Tail(program);
}

std::string IdleLine(std::string_view program, std::string_view spelled, std::string_view why) {
  // Carries no pointer to --help, being a warning: ParseWithTable gathers these lines and still
  // returns the settings.
  return std::string(program) + ": ignoring " + std::string(spelled) + ": " + std::string(why);
}

}  // namespace optiontable

std::vector<std::string> EncodingNames() {
  std::vector<std::string> names;
  for (const EncodingName& each : kEncodingNames) {
    if (!each.alias) names.emplace_back(each.name);
  }
  return names;
}

std::vector<std::string> CodePageNumbers() {
  std::vector<std::string> numbers;
  for (CodePage page : kCodePages) numbers.push_back(std::to_string(static_cast<int>(page)));
  return numbers;
}
