// Every option of both programs stands in the usage that --help prints, in
// the manual page's OPTIONS and in the README's table of arguments, and
// nowhere only in some of them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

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

TEST(OptionLists, UsageManualAndReadmeNameTheSameOptions) {
  const std::string readme = FileText(std::string(SOURCE_DIR) + "/README.md");
  struct Program {
    std::string name;
    std::string path;
  };
  for (const Program& program :
       {Program{"userlist", USERLIST_PATH}, Program{"pickcol", PICKCOL_PATH}}) {
    Options usage = FromUsage(Usage(program.path));
    EXPECT_GE(usage.size(), 4u) << program.name << ": the usage lists too few options";
    EXPECT_EQ(FromManual(FileText(std::string(SOURCE_DIR) + "/man/" + program.name + ".1")), usage)
        << program.name << ": manual page and usage";
    EXPECT_EQ(FromReadme(readme, program.name), usage) << program.name << ": README and usage";
  }
}

}  // namespace
