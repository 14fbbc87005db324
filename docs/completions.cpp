// The manual's synopsis and headings, and the shells' completion scripts.
#include "docs/completions.h"

#include <initializer_list>
#include <sstream>

#include "text/letters.h"

namespace {

// The parts one after another. Built by appending: GCC 12 at -O3 warns
// falsely of an overlapping copy in the sum of a literal and a string.
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) joined.append(part);
  return joined;
}

// The separator goes in only once the result holds something, so no words give an empty text and
// one word stands alone; a and b with | between them give a|b. An empty word at the front gets no
// separator after it.
std::string Joined(const std::vector<std::string>& words, std::string_view between) {
  std::string joined;
  for (const std::string& word : words) {
    if (!joined.empty()) joined += between;
    joined += word;
  }
  return joined;
}

// The heading of an option's entry: its spellings in bold, its value in
// italics.
std::string Heading(const DocOption& option) {
  std::vector<std::string> spellings;
  for (std::string spelling : option.spellings) {
    // The value is cut from a spelling that shows it, since the heading sets it once, after them
    // all. "--file PATH" has 11 characters and PATH has 4, so 11 - 4 - 1 leaves the 6 of "--file".
    // The size test keeps something in front of the blank and the subtraction from wrapping.
    if (!option.value.empty() && spelling.size() > option.value.size() + 1 &&
        spelling.ends_with(Cat({" ", option.value}))) {
      spelling.resize(spelling.size() - option.value.size() - 1);
    }
    spellings.push_back(synopsis::RoffText(spelling));
  }
  if (!option.value.empty()) {
    // .BI sets its arguments in bold and italics by turns and joins them without a blank. So
    // several spellings are quoted into one argument, and the value's argument carries its own
    // blank inside the quotes.
    std::string bold = Joined(spellings, ", ");
    if (spellings.size() > 1) bold = Cat({"\"", bold, "\""});
    return Cat({".BI ", bold, " \" ", LowerLetters(option.value), "\""});
  }
  if (spellings.size() == 1) return Cat({".B ", spellings[0]});
  // .BR takes bold and roman by turns, so each comma is a quoted argument of its own: -a and --all
  // give .BR -a ", " --all.
  return Cat({".BR ", Joined(spellings, " \", \" ")});
}

// The first clause of the help, for a shell's short description: up to its
// first ; or :, but for one inside parentheses ("(0: no wait)").
std::string Described(std::string help) {
  int depth = 0;
  std::size_t end = help.size();
  // The scan ends as soon as end has left the help's length. In "Wait (0: no wait); then go" the
  // colon is met at depth 1 and passed, and the semicolon at depth 0 cuts. Help with neither sign
  // is kept whole.
  for (std::size_t i = 0; i < help.size() && end == help.size(); ++i) {
    char c = help[i];
    if (c == '\n') help[i] = ' ';
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if ((c == ';' || c == ':') && depth == 0) end = i;
  }
  help.resize(end);
  for (char& c : help) {
    if (c == '\n') c = ' ';
  }
  while (!help.empty() && help.back() == ' ') help.pop_back();
  return help;
}

// A text in a POSIX shell's single quotes.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one written
  // and the quote opened again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string LongForm(const DocOption& option) {
  return Cat({"--", option.name});
}

// The function in the script tries three things in turn: a value for the option before the cursor,
// the option names for a word that begins with -, then the operands. Each leaves its answer in
// COMPREPLY, and the first two return so that the later ones cannot overwrite it.
std::string Bash(const CommandWords& w) {
  std::ostringstream s;
  const std::string function = Cat({"_", w.program});
  std::vector<std::string> longForms;
  for (const DocOption& o : w.options) longForms.push_back(LongForm(o));
  s << "# bash completion of " << w.program << ", made from its option table.\n";
  s << function << "() {\n";
  s << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\n";
  s << "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n";
  s << "  # --option=value, /option:value: bash gives the = or : as a word of its own.\n";
  // With the cursor just after the sign, cur is the sign itself and is emptied, while prev already
  // holds the option. Once a value is begun, prev is the sign and the option stands one word
  // further back: --sort=na arrives as --sort, = and na.
  s << "  if [[ $cur == [=:] ]]; then\n    cur=\n  elif [[ $prev == [=:] ]] && ((COMP_CWORD > 1)); "
       "then\n"
       "    prev=${COMP_WORDS[COMP_CWORD - 2]}\n  fi\n";
  s << "  case ${prev,,} in\n";
  for (const DocOption& o : w.options) {
    if (o.value.empty()) continue;
    std::vector<std::string> forms = {LongForm(o)};
    for (const std::string& slash : o.slashForms) {
      // The script compares with prev in small letters, so the slash forms are lowered here; a
      // long name goes in as it stands and must be in small letters already. Forms of two
      // characters or fewer, such as /l, get no completion of their value.
      if (slash.size() > 2) forms.push_back(LowerLetters(slash));
    }
    s << "    " << Joined(forms, "|") << ")\n";
    if (o.kind == ValueKind::kPath) {
      s << "      compopt -o filenames 2>/dev/null\n";
      s << "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n";
    } else if (o.kind == ValueKind::kList) {
      // The names after the last comma, but those given already.
      s << "      local done=${cur%\"${cur##*,}\"} name names=\n";
      // For the word name,ci the script keeps "name," in done and matches only ci. The test below
      // puts commas round both texts, so that a name which is part of another is not taken as
      // given.
      s << "      for name in " << Joined(o.values, " ") << "; do\n";
      s << "        [[ \",$done\" == *\",$name,\"* ]] || names+=\" $name\"\n";
      s << "      done\n";
      s << "      compopt -o nospace 2>/dev/null\n";
      // A match replaces the whole word, so -P puts the earlier names back in front of it. The
      // nospace above lets a comma and another name follow at once.
      s << "      mapfile -t COMPREPLY < <(compgen -P \"$done\" -W \"$names\" -- \"${cur##*,}\")\n";
    } else if (!o.values.empty()) {
      s << "      mapfile -t COMPREPLY < <(compgen -W " << Quoted(Joined(o.values, " "))
        << " -- \"$cur\")\n";
    } else {
      // A value without known words gets an empty answer, and the return after it keeps option
      // names and operands from being offered in its place.
      s << "      COMPREPLY=()\n";
    }
    s << "      return\n      ;;\n";
  }
  s << "  esac\n";
  s << "  if [[ $cur == -* ]]; then\n";
  s << "    mapfile -t COMPREPLY < <(compgen -W " << Quoted(Joined(longForms, " "))
    << " -- \"$cur\")\n";
  s << "    return\n  fi\n";
  if (!w.operands.empty()) {
    s << "  mapfile -t COMPREPLY < <(compgen -W " << Quoted(Joined(w.operands, " "))
      << " -- \"$cur\")\n";
  } else {
    s << "  COMPREPLY=()\n";
  }
  s << "}\n";
  s << "complete -F " << function << " " << w.program << "\n";
  return s.str();
}

// A text inside an entry of _arguments: its brackets and colons escaped.
std::string ZshText(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    // Brackets and colons divide the parts of an _arguments entry, so those of the text itself
    // need a backslash. The whole entry stands in single quotes in the script, which is why a
    // quote is closed, escaped and opened again below.
    if (c == '[' || c == ']' || c == ':' || c == '\\') escaped += '\\';
    if (c == '\'') {
      escaped += "'\\''";
      continue;
    }
    escaped += c;
  }
  return escaped;
}

std::string Zsh(const CommandWords& w) {
  std::ostringstream s;
  s << "#compdef " << w.program << "\n";
  s << "# zsh completion of " << w.program << ", made from its option table.\n";
  s << "_arguments -s \\\n";
  for (const DocOption& o : w.options) {
    std::string entry = LongForm(o);
    // The = lets zsh take the value after the sign or as the next word. The parts that follow are
    // the value's shown name and the action that finds its matches.
    if (!o.value.empty()) entry += "=";
    entry += Cat({"[", ZshText(Described(o.help)), "]"});
    if (!o.value.empty()) {
      entry += Cat({":", ZshText(LowerLetters(o.value)), ":"});
      if (o.kind == ValueKind::kPath) {
        entry += "_files";
      } else if (o.kind == ValueKind::kList) {
        entry += Cat({"_sequence compadd - ", Joined(o.values, " ")});
      } else if (!o.values.empty()) {
        entry += Cat({"(", Joined(o.values, " "), ")"});
      } else {
        // A single blank as the action tells _arguments that a value is needed but none can be
        // suggested.
        entry += " ";
      }
    }
    s << "  '" << entry << "' \\\n";
  }
  if (!w.operands.empty()) {
    s << "  '*:column:(" << Joined(w.operands, " ") << ")'\n";
  } else {
    // Every option's line ends in a backslash, so a last line without one must follow, operands or
    // not, to end the command.
    s << "  '*: :'\n";
  }
  return s.str();
}

std::string FishText(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\'' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return Cat({"'", escaped, "'"});
}

std::string Fish(const CommandWords& w) {
  std::ostringstream s;
  const std::string& p = w.program;
  s << "# fish completion of " << p << ", made from its option table.\n";
  // -f turns file names off for the whole command; options that take a path turn them on again
  // with -F.
  s << "complete -c " << p << " -f\n";
  for (const DocOption& o : w.options) {
    if (o.kind == ValueKind::kList) {
      // The names after the last comma, each after what comes before it.
      s << "function __" << p << "_" << o.name << "\n";
      // The expression removes what follows the last comma: name,ci leaves "name,". Splitting that
      // gives the names already there, which are skipped, and the rest are printed behind the kept
      // part.
      s << "    set -l done (string replace -r '[^,]*$' '' -- (commandline -ct))\n";
      s << "    set -l given (string split , -- $done)\n";
      s << "    for name in " << Joined(o.values, " ") << "\n";
      s << "        contains -- $name $given; or echo $done$name\n    end\nend\n";
    }
    s << "complete -c " << p << " -l " << o.name;
    if (!o.value.empty()) {
      if (o.kind == ValueKind::kPath) {
        s << " -r -F";
      } else if (o.kind == ValueKind::kList) {
        s << " -x -a '(__" << p << "_" << o.name << ")'";
      } else if (!o.values.empty()) {
        s << " -x -a " << FishText(Joined(o.values, " "));
      } else {
        s << " -x";
      }
    }
    s << " -d " << FishText(Described(o.help)) << "\n";
  }
  if (!w.operands.empty()) {
    s << "complete -c " << p << " -a " << FishText(Joined(w.operands, " ")) << "\n";
  }
  return s.str();
}

// The words go in as they stand, so they must hold no single quote. No words give @(), an empty
// list.
std::string PsList(const std::vector<std::string>& words) {
  std::vector<std::string> quoted;
  for (const std::string& word : words) quoted.push_back(Cat({"'", word, "'"}));
  return Cat({"@(", Joined(quoted, ", "), ")"});
}

std::string PowerShell(const CommandWords& w) {
  std::ostringstream s;
  const std::string& p = w.program;
  std::vector<std::string> forms;
  for (const DocOption& o : w.options) {
    for (const std::string& slash : o.slashForms) forms.push_back(slash);
    forms.push_back(LongForm(o));
  }
  s << "# PowerShell completion of " << p << ", made from its option table:\n";
  s << "# dot-source it (. .\\" << p << "-completion.ps1), or from $PROFILE.\n";
  s << "Register-ArgumentCompleter -Native -CommandName '" << p << "', '" << p
    << ".exe' -ScriptBlock {\n";
  s << "    param($wordToComplete, $commandAst, $cursorPosition)\n";
  s << "    $options = " << PsList(forms) << "\n";
  s << "    $values = @{\n";
  for (const DocOption& o : w.options) {
    // Only options with known words get an entry, so after any other option the script goes on to
    // the options or the operands.
    if (o.values.empty()) continue;
    s << "        '" << o.name << "' = " << PsList(o.values) << "\n";
  }
  s << "    }\n";
  s << "    $operands = " << PsList(w.operands) << "\n";
  s << "    # The word before the one completed: the last that ends before it.\n";
  s << "    $start = $cursorPosition - $wordToComplete.Length\n";
  s << "    $before = ''\n";
  s << "    foreach ($element in $commandAst.CommandElements) {\n";
  // The loop keeps the last element that fits. In "userlist --sort na" with the cursor at 18, the
  // word starts at 16 and --sort ends at 15, so --sort is the word before.
  s << "        if ($element.Extent.EndOffset -lt $start) { $before = $element.Extent.Text }\n";
  s << "    }\n";
  s << "    $prefix = ''\n";
  s << "    $typed = $wordToComplete\n";
  s << "    if ($wordToComplete -match '^(--|/)([A-Za-z][A-Za-z0-9-]*)[=:](.*)$') {\n";
  s << "        # --option=value and /option:value: the value after its sign.\n";
  s << "        $typed = $Matches[3]\n";
  // The result replaces the whole word, so the option and its sign are kept to stand before each
  // value: --sort=na has 9 characters and na has 2, which leaves the 7 of --sort=.
  s << "        $prefix = $wordToComplete.Substring(0, $wordToComplete.Length - $typed.Length)\n";
  s << "        $candidates = $values[$Matches[2].ToLowerInvariant()]\n";
  s << "    } else {\n";
  s << "        $named = ($before -replace '^(--|/)', '').ToLowerInvariant()\n";
  s << "        if ($values.ContainsKey($named)) { $candidates = $values[$named] }\n";
  s << "        elseif ($wordToComplete -match '^(-|/)') { $candidates = $options }\n";
  s << "        else { $candidates = $operands }\n";
  s << "    }\n";
  // Escape makes wildcards in the typed text stand for themselves; only the star added after it
  // matches freely.
  s << "    $pattern = [System.Management.Automation.WildcardPattern]::Escape($typed) + '*'\n";
  s << "    $candidates | Where-Object { $_ -like $pattern } | ForEach-Object {\n";
  s << "        [System.Management.Automation.CompletionResult]::new($prefix + $_, $_, "
       "'ParameterValue', $_)\n";
  s << "    }\n}\n";
  return s.str();
}

}  // namespace

bool FillManual(const CommandWords& words, const std::string& page, std::string* out,
                std::string* why) {
  std::istringstream lines(page);
  std::vector<bool> headed(words.options.size());
  bool synopsisDone = false;
  // The page is built straight into out, so after a failure it holds the lines finished before it.
  out->clear();
  for (std::string line; std::getline(lines, line);) {
    if (line == "@SYNOPSIS LINES@") {
      *out += synopsis::Roff(words.program, words.synopsis);
      synopsisDone = true;
      continue;
    }
    if (line.starts_with("@OPTION ") && line.ends_with("@")) {
      // "@OPTION " is 8 characters and the closing @ one more: "@OPTION wait@" has 13, so the 4
      // from position 8 are the name.
      std::string name = line.substr(8, line.size() - 9);
      std::size_t i = 0;
      while (i < words.options.size() && words.options[i].name != name) ++i;
      if (i == words.options.size()) return *why = Cat({"no option is named ", name}), false;
      // In the table's order, as the usage lists them.
      for (std::size_t later = i + 1; later < headed.size(); ++later) {
        if (headed[later]) {
          return *why = Cat({"@OPTION ", name, "@ stands after @OPTION ", words.options[later].name,
                             "@, not in the table's order"}),
                 false;
        }
      }
      headed[i] = true;
      *out += Heading(words.options[i]) + "\n";
      continue;
    }
    *out += line + "\n";
  }
  if (!synopsisDone) return *why = "no @SYNOPSIS LINES@ line", false;
  for (std::size_t i = 0; i < headed.size(); ++i) {
    if (!headed[i]) return *why = Cat({"no @OPTION ", words.options[i].name, "@ line"}), false;
  }
  return true;
}

// The shell's name must match exactly, in small letters; for any other, out is left as it was.
bool Completion(const CommandWords& words, std::string_view shell, std::string* out) {
  if (shell == "bash") return *out = Bash(words), true;
  if (shell == "zsh") return *out = Zsh(words), true;
  if (shell == "fish") return *out = Fish(words), true;
  if (shell == "powershell") return *out = PowerShell(words), true;
  return false;
}
