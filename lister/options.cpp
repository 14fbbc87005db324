// The lister's argument scan.
#include "lister/options.h"

#include <cstring>

namespace {

bool Is(const char* argument, const char* option) {
  return std::strcmp(argument, option) == 0;
}

bool IsAny(const char* argument, std::initializer_list<const char*> options) {
  for (const char* option : options) {
    if (Is(argument, option)) return true;
  }
  return false;
}

constexpr const char kFileOption[] = "--file";
constexpr const char kEncodingOption[] = "--encoding";

// "--encoding NAME" or "--encoding=NAME"; a name that is none is kept for
// its warning, and the rule stays.
void TakeEncoding(ListOptions& options, int argc, const char* const* argv, int& i) {
  const char* argument = argv[i];
  std::string given = argument;
  const char* name = nullptr;
  if (argument[sizeof kEncodingOption - 1] == '=') {
    name = argument + sizeof kEncodingOption;
  } else if (i + 1 < argc) {
    name = argv[++i];
    given += std::string(" ") + name;
  }
  std::optional<Encoding> encoding = name ? EncodingNamed(name) : std::nullopt;
  if (encoding) {
    options.encoding = *encoding;
  } else {
    options.badEncodings.push_back(given);
  }
}

// Takes one argument (and the path after --file); false when it is no option.
bool Take(ListOptions& options, int argc, const char* const* argv, int& i) {
  const char* argument = argv[i];
  if (IsAny(argument, {"/l", "/L", "--legend"})) {
    ++options.legends;
  } else if (IsAny(argument, {"/d", "/D", "--delimited"})) {
    options.delimited = true;
  } else if (IsAny(argument, {"//", "--slash-dates"})) {
    options.dateSeparator = '/';
  } else if (IsAny(argument, {"/j", "/J", "--json"})) {
    options.json = true;
  } else if (IsAny(argument, {"--help", "-h", "/?"})) {
    options.help = true;
  } else if (Is(argument, "--version")) {
    options.version = true;
  } else if (Is(argument, "--check")) {
    options.check = true;
  } else if (Is(argument, "--scan")) {
    options.scan = true;
  } else if (Is(argument, "--csv")) {
    options.csv = true;
  } else if (Is(argument, "--bom")) {
    options.bom = true;
  } else if (Is(argument, "--no-formula-guard")) {
    options.guardFormulas = false;
  } else if (Is(argument, kEncodingOption) ||
             std::strncmp(argument, "--encoding=", sizeof kEncodingOption) == 0) {
    TakeEncoding(options, argc, argv, i);
  } else if (Is(argument, kFileOption)) {
    if (i + 1 < argc) {
      options.file = argv[++i];
    } else {
      options.fileMissing = true;
    }
  } else if (std::strncmp(argument, "--file=", sizeof kFileOption) == 0) {
    options.file = argument + sizeof kFileOption;
    // "--file=" says no more than "--file" at the end does.
    if (*options.file == '\0') {
      options.file = nullptr;
      options.fileMissing = true;
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

ListOptions ParseArguments(int argc, const char* const* argv) {
  ListOptions options;
  for (int i = 1; i < argc; ++i) {
    if (!Take(options, argc, argv, i)) options.ignored.emplace_back(argv[i]);
  }
  return options;
}

ListFormat FormatOf(const ListOptions& options) {
  if (options.check) return options.json ? ListFormat::kCheckJson : ListFormat::kCheckText;
  if (options.csv) return ListFormat::kCsv;
  if (options.json) return ListFormat::kJson;
  return options.delimited ? ListFormat::kDelimited : ListFormat::kFixed;
}

const std::vector<std::string>& OptionSpellings() {
  static const std::vector<std::string> kSpellings = {
      "/l",
      "/d",
      "//",
      "/j",
      "--legend",
      "--delimited",
      "--slash-dates",
      "--json",
      "--file",
      "--help",
      "--version",
      "--check",
      "--scan",
      "--csv",
      "--bom",
      "--no-formula-guard",
      "--encoding",
  };
  return kSpellings;
}
