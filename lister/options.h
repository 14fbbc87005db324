// The lister's options, from its command line. Every argument is compared
// whole; anything that is not an option is ignored, so that scripts that pass
// more arguments still run.
#pragma once

struct ListOptions {
  int legends = 0;             // "/l" or "/L", once for each: the legend before the lines
  bool delimited = false;      // "/d" or "/D": delimited lines instead of fixed ones
  bool json = false;           // "/j" or "/J": JSON Lines; /l, /d and // then do nothing
  char dateSeparator = '-';    // '/' after "//"
  const char* file = nullptr;  // "--file PATH": this user file alone, read-only
  bool fileMissing = false;    // "--file" as the last argument, with no path
  bool help = false;           // "--help", "-h" or "/?"
  bool version = false;        // "--version"
};

[[nodiscard]] ListOptions ParseArguments(int argc, const char* const* argv);
