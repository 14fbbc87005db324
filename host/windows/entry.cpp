// The entry point on Windows: the wide command line, as UTF-8.
#include "host/entry.h"

#include <cwchar>
#include <string>
#include <vector>

#include "host/windows/widepath.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8OfWide(argv[i], std::wcslen(argv[i])));
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return ProgramMain(argc, pointers.data());
}
