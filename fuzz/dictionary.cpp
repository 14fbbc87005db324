// Prints the fuzz targets' dictionary, in libFuzzer's form, from the
// programs' own tables: every spelling of both option tables, the column
// names and the values the command lines draw from; so that an option or a
// column added to a table joins the dictionary without a word here.
#include <cstdio>
#include <set>
#include <string>

#include "fuzz/arguments.h"
#include "lister/options.h"
#include "picker/options.h"
#include "userfile/schema.h"

namespace {

template <typename Settings>
void AddSpellings(std::span<const OptionRow<Settings>> rows, std::set<std::string>& words) {
  for (const auto& row : rows) {
    for (const std::string& spelling : ShownSpellings(row)) {
      words.insert(spelling.substr(0, spelling.find(' ')));
    }
  }
}

// A word as a dictionary entry: in quotes, anything but plain printable
// ASCII as \xNN.
std::string Entry(const std::string& word) {
  std::string entry = "\"";
  for (unsigned char c : word) {
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      entry += escaped;
    } else {
      entry += static_cast<char>(c);
    }
  }
  return entry + "\"";
}

}  // namespace

int main() {
  std::set<std::string> words;
  AddSpellings(ListOptionTable(), words);
  AddSpellings(PickOptionTable(), words);
  for (const Column& column : kColumns) words.emplace(column.name);
  for (std::string_view value : kSomeValues) {
    if (!value.empty()) words.emplace(value);
  }
  for (const std::string& word : words) std::printf("%s\n", Entry(word).c_str());
  return 0;
}
