// The lister's argument scan.
#include "lister/options.h"

#include <cstring>

ListOptions ParseArguments(int argc, const char* const* argv) {
  ListOptions options;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "/l") == 0 || std::strcmp(argument, "/L") == 0) ++options.legends;
    if (std::strcmp(argument, "/d") == 0 || std::strcmp(argument, "/D") == 0) {
      options.delimited = true;
    }
    if (std::strcmp(argument, "//") == 0) options.dateSeparator = '/';
  }
  return options;
}
