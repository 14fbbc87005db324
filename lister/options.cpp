// The lister's argument scan.
#include "lister/options.h"

#include <cstring>

namespace {

bool Is(const char* argument, const char* option) {
  return std::strcmp(argument, option) == 0;
}

constexpr const char kFileOption[] = "--file";

}  // namespace

ListOptions ParseArguments(int argc, const char* const* argv) {
  ListOptions options;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (Is(argument, "/l") || Is(argument, "/L")) ++options.legends;
    if (Is(argument, "/d") || Is(argument, "/D")) options.delimited = true;
    if (Is(argument, "//")) options.dateSeparator = '/';
    if (Is(argument, "/j") || Is(argument, "/J")) options.json = true;
    if (Is(argument, "--help") || Is(argument, "-h") || Is(argument, "/?")) options.help = true;
    if (Is(argument, "--version")) options.version = true;
    if (Is(argument, kFileOption)) {
      if (i + 1 < argc) {
        options.file = argv[++i];
      } else {
        options.fileMissing = true;
      }
    } else if (std::strncmp(argument, "--file=", sizeof kFileOption) == 0) {
      options.file = argument + sizeof kFileOption;
    }
  }
  return options;
}
