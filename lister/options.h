// The lister's options, from its command line. Every argument is compared
// whole; anything that is not an option is ignored, so that scripts that pass
// more arguments still run, and named in a warning with its nearest meaning.
#pragma once

#include <string>
#include <vector>

#include "host/terminal.h"

struct ListOptions {
  int legends = 0;             // "/l", "/L" or "--legend", once for each: the legend first
  bool delimited = false;      // "/d", "/D" or "--delimited": delimited lines, not fixed ones
  bool json = false;           // "/j", "/J" or "--json": JSON Lines; /l, /d and // do nothing
  char dateSeparator = '-';    // '/' after "//" or "--slash-dates"
  const char* file = nullptr;  // "--file PATH": this user file alone ("-": standard input)
  bool fileMissing = false;    // "--file" or "--file=" with no path
  bool check = false;          // "--check": a report of the user file, not a listing
  bool scan = false;           // "--scan": every record in file order, whatever the links
  bool csv = false;            // "--csv": CSV with a header row, for spreadsheets and databases
  bool bom = false;            // "--bom": the CSV begins with UTF-8's byte-order mark
  bool guardFormulas = true;   // off by "--no-formula-guard": texts exactly as stored
  Encoding encoding = Encoding::kAuto;    // "--encoding=NAME": how the text is shown
  std::vector<std::string> badEncodings;  // "--encoding" arguments without a known name
  bool help = false;                      // "--help", "-h" or "/?"
  bool version = false;                   // "--version"
  std::vector<std::string> ignored;       // the arguments that are no option, in order
};

[[nodiscard]] ListOptions ParseArguments(int argc, const char* const* argv);

// What the run writes, of the options given together: a check's report
// (text, or JSON with /j), else CSV before JSON before delimited lines
// before fixed-column ones.
enum class ListFormat { kFixed, kDelimited, kJson, kCsv, kCheckText, kCheckJson };
[[nodiscard]] ListFormat FormatOf(const ListOptions& options);

// The options' own spellings, for the nearest one to an argument that is
// none of them.
[[nodiscard]] const std::vector<std::string>& OptionSpellings();
