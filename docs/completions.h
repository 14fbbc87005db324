// The documents made from a program's option table: the manual page's
// synopsis and option headings, and each shell's completion script.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "options/optiontable.h"
#include "options/synopsis.h"

struct DocOption {
  std::string name;                     // the long name
  std::vector<std::string> spellings;   // as the usage shows them, the value with the long one
  std::vector<std::string> slashForms;  // /l, //, /legend
  std::string value;                    // the value's name, or empty
  ValueKind kind = ValueKind::kWord;
  std::vector<std::string> values;  // the words or names the value takes, where known
  std::string help;
};

struct CommandWords {
  std::string program;
  std::vector<SynopsisLine> synopsis;
  std::vector<DocOption> options;
  std::vector<std::string> operands;  // the words an operand may be (pickcol's columns)
};

// The page with its line @SYNOPSIS LINES@ and each line @OPTION name@
// replaced (the spaces keep configure_file from taking them for variables);
// false, with why, where an option has no heading, a heading no option, or
// the headings stand in another order than the table's.
[[nodiscard]] bool FillManual(const CommandWords& words, const std::string& page, std::string* out,
                              std::string* why);

// The completion script of the shell (bash, zsh, fish, powershell).
[[nodiscard]] bool Completion(const CommandWords& words, std::string_view shell, std::string* out);
