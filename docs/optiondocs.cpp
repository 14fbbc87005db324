// optiondocs: the words of both programs' command lines, made at build time
// from their option tables: the manual pages' SYNOPSIS and option headings,
// and the completions of bash, zsh, fish and PowerShell.
//   optiondocs man PROGRAM IN OUT        IN with @SYNOPSIS@ and @OPTION name@ filled
//   optiondocs completion SHELL PROGRAM OUT
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "docs/completions.h"
#include "lister/options.h"
#include "picker/options.h"

namespace {

// An option as the documents show it, of either program's table.
template <typename Settings>
CommandWords WordsOf(std::string_view program, std::span<const OptionRow<Settings>> rows,
                     std::vector<SynopsisLine> synopsis, std::vector<std::string> operands) {
  CommandWords words{std::string(program), std::move(synopsis), {}, std::move(operands)};
  for (const auto& row : rows) {
    DocOption option;
    option.name = row.name;
    option.spellings = ShownSpellings(row);
    option.value = row.value;
    option.kind = row.valueKind;
    if (row.values != nullptr) option.values = row.values();
    option.help = HelpOf(row);
    if (!row.letter.empty()) option.slashForms.push_back(optiontable::Prefixed("/", row.letter));
    for (std::string_view also : row.also) {
      if (also[0] == '/') option.slashForms.emplace_back(also);
    }
    std::string slashName = optiontable::Prefixed("/", row.name);
    if (std::find(option.slashForms.begin(), option.slashForms.end(), slashName) ==
        option.slashForms.end()) {
      option.slashForms.push_back(slashName);
    }
    words.options.push_back(std::move(option));
  }
  return words;
}

bool WordsOfProgram(std::string_view program, CommandWords* words) {
  if (program == "userlist") {
    *words = WordsOf<ListOptions>(program, ListOptionTable(), ListSynopsis(), {});
    return true;
  }
  if (program == "pickcol") {
    std::vector<std::string> columns;
    for (const Column& c : kColumns) columns.emplace_back(c.name);
    *words = WordsOf<PickOptions>(program, PickOptionTable(), PickSynopsis(), columns);
    return true;
  }
  return false;
}

int Fail(const std::string& why) {
  std::cerr << "optiondocs: " << why << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  CommandWords words;
  std::string text;
  std::string why;
  if (args.size() == 4 && args[0] == "man") {
    if (!WordsOfProgram(args[1], &words)) return Fail("no program " + args[1]);
    std::ifstream in(args[2], std::ios::binary);
    if (!in) return Fail("cannot read " + args[2]);
    std::stringstream page;
    page << in.rdbuf();
    if (!FillManual(words, page.str(), &text, &why)) return Fail(args[2] + ": " + why);
  } else if (args.size() == 4 && args[0] == "completion") {
    if (!WordsOfProgram(args[2], &words)) return Fail("no program " + args[2]);
    if (!Completion(words, args[1], &text)) return Fail("no shell " + args[1]);
  } else {
    return Fail("usage: optiondocs man PROGRAM IN OUT | completion SHELL PROGRAM OUT");
  }
  std::ofstream out(args[3], std::ios::binary);
  out << text;
  out.close();
  if (!out) return Fail("cannot write " + args[3]);
  return 0;
}
