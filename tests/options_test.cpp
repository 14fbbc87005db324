// Every option of both programs' tables stands in the usage that --help
// prints, in the manual page's OPTIONS and synopsis and in the README's table
// of arguments, with every spelling the table gives it, and nothing else
// does.
#include "lister/options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "picker/options.h"
#include "tests/support/run.h"

namespace {

using Options = std::set<std::string>;

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// An option as written, without its value: "--file PATH" and "--file=PATH"
// are both "--file".
std::string OptionOf(std::string word) {
  std::size_t end = word.find_first_of(" =");
  if (end != std::string::npos) word = word.substr(0, end);
  return word;
}

bool LooksLikeOption(const std::string& word) {
  return word.size() >= 2 && (word[0] == '/' || word[0] == '-');
}

// The usage's option lines: two spaces, the options separated by ", ", then
// two or more spaces and what they do.
Options FromUsage(const std::string& usage) {
  Options options;
  std::istringstream lines(usage);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("  ", 0) != 0 || line.size() < 3 || !LooksLikeOption(line.substr(2, 2)))
      continue;
    std::string names = line.substr(2, line.find("  ", 2) - 2);
    std::size_t at = 0;
    while (at < names.size()) {
      std::size_t comma = names.find(", ", at);
      std::string name = names.substr(at, comma == std::string::npos ? comma : comma - at);
      options.insert(OptionOf(name));
      at = comma == std::string::npos ? names.size() : comma + 2;
    }
  }
  return options;
}

// The tag line after each .TP of the manual page's OPTIONS section, its roff
// escapes taken out.
Options FromManual(const std::string& page) {
  Options options;
  std::size_t start = page.find(".SH OPTIONS\n");
  std::size_t end = page.find("\n.SH ", start + 1);
  std::istringstream lines(page.substr(start, end - start));
  std::string line;
  bool tag = false;
  while (std::getline(lines, line)) {
    if (line == ".TP") {
      tag = true;
      continue;
    }
    if (!tag) continue;
    tag = false;
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line.compare(i, 2, "\\-") == 0) {
        plain += '-';
        ++i;
      } else if (line.compare(i, 2, "\\f") == 0) {
        i += 2;
      } else {
        plain += line[i] == '"' || line[i] == ',' ? ' ' : line[i];
      }
    }
    std::istringstream words(plain.substr(plain.find(' ') + 1));
    std::string word;
    while (words >> word) {
      if (LooksLikeOption(word)) options.insert(OptionOf(word));
    }
  }
  return options;
}

// The first cell of each row of the README's table of arguments under the
// heading: the options in backquotes.
Options FromReadme(const std::string& readme, const std::string& heading) {
  Options options;
  std::size_t start = readme.find("\n## " + heading + "\n");
  std::size_t table = readme.find("\n| argument |", start);
  std::istringstream lines(readme.substr(table + 1, readme.find("\n\n", table) - table));
  std::string line;
  while (std::getline(lines, line)) {
    std::string cell = line.substr(1, line.find(" |", 1));
    for (std::size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at + 1)) {
      std::size_t close = cell.find('`', at + 1);
      std::string word = cell.substr(at + 1, close - at - 1);
      if (LooksLikeOption(word)) options.insert(OptionOf(word));
      at = close;
    }
  }
  return options;
}

std::string Usage(const std::string& program) {
  RunOptions options;
  options.args = {"--help"};
  return RunProgram(program, options).out;
}

template <typename Settings>
Options FromTable(std::span<const OptionRow<Settings>> rows) {
  Options options;
  for (const auto& row : rows) {
    for (const std::string& spelling : ShownSpellings(row)) options.insert(OptionOf(spelling));
  }
  return options;
}

// The manual's SYNOPSIS, its roff taken out.
std::string ManualSynopsis(const std::string& page) {
  std::size_t start = page.find(".SH SYNOPSIS\n");
  std::string synopsis = page.substr(start, page.find("\n.SH ", start + 1) - start);
  std::string plain;
  for (std::size_t i = 0; i < synopsis.size(); ++i) {
    if (synopsis.compare(i, 2, "\\-") == 0) {
      plain += '-';
      ++i;
    } else {
      plain += synopsis[i];
    }
  }
  return plain;
}

// Whether a synopsis names the row, by one of its spellings as a word.
template <typename Settings>
bool Names(const std::string& synopsis, const OptionRow<Settings>& row) {
  for (const std::string& spelling : ShownSpellings(row)) {
    std::string word = OptionOf(spelling);
    for (std::size_t at = synopsis.find(word); at != std::string::npos;
         at = synopsis.find(word, at + 1)) {
      char after = at + word.size() < synopsis.size() ? synopsis[at + word.size()] : ' ';
      if (!std::isalnum(static_cast<unsigned char>(after)) && after != '-') return true;
    }
  }
  return false;
}

template <typename Settings>
void CheckProgram(const std::string& name, const std::string& path,
                  std::span<const OptionRow<Settings>> rows) {
  const std::string readme = FileText(std::string(SOURCE_DIR) + "/README.md");
  const std::string manual = FileText(std::string(MANUAL_DIR) + "/" + name + ".1");
  const std::string usage = Usage(path);
  Options table = FromTable(rows);
  EXPECT_EQ(FromUsage(usage), table) << name << ": usage and table";
  EXPECT_EQ(FromManual(manual), table) << name << ": manual page and table";
  EXPECT_EQ(FromReadme(readme, name), table) << name << ": README and table";
  std::string usageSynopsis = usage.substr(0, usage.find("\r\n\r\n"));
  for (const auto& row : rows) {
    EXPECT_TRUE(Names(usageSynopsis, row)) << name << ": the usage's synopsis lacks " << row.name;
    EXPECT_TRUE(Names(ManualSynopsis(manual), row))
        << name << ": the manual's synopsis lacks " << row.name;
  }
}

TEST(OptionLists, UsageManualAndReadmeNameTheTablesOptions) {
  CheckProgram<ListOptions>("userlist", USERLIST_PATH, ListOptionTable());
  CheckProgram<PickOptions>("pickcol", PICKCOL_PATH, PickOptionTable());
}

// Every long option that a text of the programs names (a message's remedy,
// the usage's prose, a notice) is an option of one of the tables: a renamed
// or removed option leaves no message suggesting the old spelling. The
// spellings a text gives as mistakes to refuse are named here.
TEST(OptionLists, EveryOptionATextNamesIsInATable) {
  std::set<std::string> known = {"--option", "--cvs"};  // the usage's prose and its typo
  for (const std::string& form : LongForms(ListOptionTable())) known.insert(form);
  for (const std::string& form : LongForms(PickOptionTable())) known.insert(form);
  const char* const kSources[] = {
      "endings/endings.cpp",     "lister/main.cpp",       "lister/report.cpp",
      "lister/run.cpp",          "lister/walk.cpp",       "lister/formats.cpp",
      "lister/options.cpp",      "picker/main.cpp",       "picker/options.cpp",
      "options/optiontable.cpp", "options/optiontable.h", "config/config.cpp",
      "userfile/check.cpp",      "render/checkreport.cpp"};
  int named = 0;
  for (const char* source : kSources) {
    std::istringstream lines(FileText(std::string(SOURCE_DIR) + "/" + source));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      // The string literals of the line, a comment's words left out.
      std::size_t comment = line.find("//");
      bool inLiteral = false;
      std::string literal;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (!inLiteral && i == comment) break;
        if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) {
          inLiteral = !inLiteral;
          literal += ' ';
        } else if (inLiteral) {
          literal += line[i];
        }
      }
      for (std::size_t at = literal.find("--"); at != std::string::npos;
           at = literal.find("--", at + 2)) {
        std::size_t end = at + 2;
        while (end < literal.size() &&
               (std::islower(static_cast<unsigned char>(literal[end])) || literal[end] == '-')) {
          ++end;
        }
        if (end == at + 2) continue;
        std::string option = literal.substr(at, end - at);
        ++named;
        EXPECT_TRUE(known.count(option) != 0) << source << ":" << number << " names " << option;
      }
    }
  }
  EXPECT_GT(named, 10);
}

// Every line of both usages shows whole on a console or terminal of 80
// columns, whose last column would wrap.
TEST(OptionLists, TheUsageFitsEightyColumns) {
  for (const char* path : {USERLIST_PATH, PICKCOL_PATH}) {
    std::istringstream lines(Usage(path));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      EXPECT_LE(line.size(), 79u) << path << ": " << line;
    }
  }
}

// The README's contents list names its sections, in their order, each with
// the anchor of its heading; and what only a developer needs is in
// HACKING.md, which the README links to, not in the README.
TEST(Documents, TheReadmesContentsAndNoDeveloperSections) {
  const std::string readme = FileText(std::string(SOURCE_DIR) + "/README.md");
  std::istringstream lines(readme);
  std::vector<std::string> headings;
  std::vector<std::string> listed;
  bool inContents = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0) {
      inContents = line == "## Contents";
      if (!inContents) headings.push_back(line.substr(line.find(' ') + 1));
      continue;
    }
    if (!inContents) continue;
    std::size_t open = line.find("- [");
    if (open == std::string::npos) continue;
    std::size_t close = line.find("](#", open);
    std::string title = line.substr(open + 3, close - open - 3);
    std::string anchor = line.substr(close + 3, line.find(')', close) - close - 3);
    std::string expected;
    for (char c : title) {
      if (c == ' ')
        expected += '-';
      else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-')
        expected += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(anchor, expected) << title;
    listed.push_back(title);
  }
  EXPECT_EQ(listed, headings) << "the contents list and the sections";
  for (const char* developers : {"Tests", "Performance", "Layout", "Fuzzing", "Benchmarks",
                                 "Sanitizers", "Building", "CI"}) {
    for (const std::string& heading : headings) {
      EXPECT_EQ(heading.find(developers), std::string::npos)
          << heading << " is for developers (HACKING.md)";
    }
  }
  EXPECT_NE(readme.find("(HACKING.md)"), std::string::npos);
  const std::string hacking = FileText(std::string(SOURCE_DIR) + "/HACKING.md");
  for (const char* section : {"## Tests, sanitizers, fuzzing", "## Performance", "## Layout"}) {
    EXPECT_NE(hacking.find(section), std::string::npos) << section;
  }
}

// The indented blocks of the README's section that begins with heading,
// each as its lines without their four spaces, in order.
std::vector<std::vector<std::string>> ReadmeBlocks(const std::string& heading) {
  const std::string readme = FileText(std::string(SOURCE_DIR) + "/README.md");
  std::istringstream lines(readme.substr(readme.find("\n" + heading + "\n") + 1));
  std::vector<std::vector<std::string>> blocks;
  bool inBlock = false;
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line) && line.rfind("## ", 0) != 0) {
    bool code = line.rfind("    ", 0) == 0;
    if (code && !inBlock) blocks.emplace_back();
    if (code) blocks.back().push_back(line.substr(4));
    inBlock = code;
  }
  return blocks;
}

// Lines without CR LF and the spaces at their ends, as a block shows them.
std::vector<std::string> ShownLines(const std::string& text) {
  std::vector<std::string> shown;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    shown.push_back(line);
  }
  return shown;
}

// The README's first run, as written, in the sample's folder, with the
// programs of this build in place of build/: exactly what it shows, on
// standard output and on standard error, and its further steps all work.
TEST(Documents, TheFirstRunDoesWhatTheReadmeShows) {
  const std::vector<std::vector<std::string>> blocks = ReadmeBlocks("## A first run");
  ASSERT_EQ(blocks.size(), 4u) << "the commands, what they print, the notices, more steps";
  ASSERT_EQ(blocks[0].front(), "cd examples/bbs");
  auto here = [](std::string command) {
    for (const auto& [written, built] :
         {std::pair<std::string, std::string>{"../../build/lister/userlist", USERLIST_PATH},
          {"../../build/picker/pickcol", PICKCOL_PATH}}) {
      for (std::size_t at; (at = command.find(written)) != std::string::npos;) {
        command.replace(at, written.size(), built);
      }
    }
    return command;
  };
  auto run = [](const std::string& command) {
    RunOptions options;
    options.args = {"-c", command};
    options.cwd = std::string(SOURCE_DIR) + "/examples/bbs";
    options.unsetEnv = {"KORVA"};
    return RunProgram("/bin/sh", options);
  };
  RunResult first = run(here(blocks[0][1]));
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(ShownLines(first.out), blocks[1]);
  EXPECT_EQ(ShownLines(first.err), blocks[2]);
  for (const std::string& step : blocks[3]) {
    RunResult more = run(here(step.substr(0, step.find('#'))));
    EXPECT_EQ(more.exitCode, 0) << step << more.err;
    EXPECT_FALSE(more.out.empty()) << step;
  }
}

// The packages the README's Install names are those make run and make test
// install.
TEST(Documents, TheReadmeNamesThePackagesTheSetUpInstalls) {
  const std::vector<std::vector<std::string>> blocks = ReadmeBlocks("## Install");
  ASSERT_GE(blocks.size(), 3u);
  auto listed = [](const std::string& set) {
    RunOptions options;
    options.args = {std::string(SOURCE_DIR) + "/tools/packages.sh", "list", set};
    std::string words = RunProgram("/bin/sh", options).out;
    while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.pop_back();
    return words;
  };
  const std::string build = listed("build");
  EXPECT_EQ(blocks[1], std::vector<std::string>{build});
  EXPECT_EQ(build + " " + blocks[2][0], listed("test"));
}

// A synopsis as words without their spaces and case: the manual's roff
// (.B, .RB, .IR and .br) taken off, \- as -.
std::string SynopsisWords(const std::string& text) {
  std::string words;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\\-") == 0) {
      words += '-';
      ++i;
    } else if (!std::isspace(static_cast<unsigned char>(text[i]))) {
      words += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
  }
  return words;
}

std::string ManualSynopsisText(const std::string& manual) {
  std::size_t start = manual.find(".SH SYNOPSIS\n") + 13;
  std::istringstream lines(manual.substr(start, manual.find(".SH DESCRIPTION") - start));
  std::string text;
  for (std::string line; std::getline(lines, line);) {
    if (line == ".br") continue;
    for (const char* macro : {".RB ", ".IR ", ".BR ", ".B ", ".I "}) {
      if (line.rfind(macro, 0) == 0) {
        line = line.substr(std::string(macro).size());
        break;
      }
    }
    // The quoted spaces of a macro's argument (" | ") are words' spaces.
    for (std::size_t at; (at = line.find('"')) != std::string::npos;) line.erase(at, 1);
    text += line + " ";
  }
  return text;
}

// The README, the manual and --help give userlist's one synopsis, and one
// table of exit codes: the README's and the manual's name the same codes.
TEST(Documents, TheSynopsisAndTheExitCodesAgree) {
  const std::string readme = FileText(std::string(SOURCE_DIR) + "/README.md");
  const std::string manual = FileText(std::string(MANUAL_DIR) + "/userlist.1");
  std::string usage = Usage(USERLIST_PATH);
  usage = usage.substr(0, usage.find("Lists the user file"));
  usage.erase(0, usage.find("userlist"));
  const std::vector<std::vector<std::string>> blocks = ReadmeBlocks("## userlist");
  ASSERT_FALSE(blocks.empty());
  std::string inReadme;
  for (const std::string& line : blocks[0]) inReadme += line + " ";
  EXPECT_EQ(SynopsisWords(inReadme), SynopsisWords(usage));
  EXPECT_EQ(SynopsisWords(ManualSynopsisText(manual)), SynopsisWords(usage));
  std::set<std::string> readmeCodes, manualCodes;
  std::size_t table = readme.find("### Exit codes of userlist");
  std::istringstream rows(readme.substr(table, readme.find("\n## ", table) - table));
  for (std::string row; std::getline(rows, row);) {
    if (row.size() > 2 && row.rfind("| ", 0) == 0 &&
        std::isdigit(static_cast<unsigned char>(row[2]))) {
      readmeCodes.insert(row.substr(2, row.find(' ', 2) - 2));
    }
  }
  std::size_t status = manual.find(".SH EXIT STATUS");
  std::istringstream entries(manual.substr(status, manual.find(".SH ", status + 4) - status));
  for (std::string line, before; std::getline(entries, line); before = line) {
    if (before == ".TP" && line.rfind(".B ", 0) == 0 &&
        std::isdigit(static_cast<unsigned char>(line[3]))) {
      manualCodes.insert(line.substr(3));
    }
  }
  EXPECT_EQ(readmeCodes, manualCodes);
  EXPECT_FALSE(readmeCodes.empty());
}

}  // namespace
