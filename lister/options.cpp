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

const std::vector<std::string>& OptionSpellings() {
  static const std::vector<std::string> kSpellings = {
      "/l",     "/d",     "//",     "/j",        "--legend", "--delimited", "--slash-dates",
      "--json", "--file", "--help", "--version", "--check", "--scan",
  };
  return kSpellings;
}
