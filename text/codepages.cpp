// The numbers of the code pages.
#include "text/codepages.h"

#include <string>

// Compares against each page's plain decimal spelling, so leading zeros, spaces or a prefix give
// nothing.
std::optional<CodePage> CodePageNumbered(std::string_view number) {
  for (CodePage page :
       {CodePage::k437, CodePage::k850, CodePage::k852, CodePage::k865, CodePage::k866}) {
    if (number == std::to_string(static_cast<int>(page))) return page;
  }
  return std::nullopt;
}
