// The numbers of the code pages.
#include "text/codepages.h"

#include <string>

std::optional<CodePage> CodePageNumbered(std::string_view number) {
  for (CodePage page : kCodePages) {
    if (number == std::to_string(static_cast<int>(page))) return page;
  }
  return std::nullopt;
}
