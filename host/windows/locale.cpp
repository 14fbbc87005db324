// The locale primitives of Windows: a console is written as UTF-16 text
// (WriteConsoleW), so it shows every character whatever its code page, and
// the program's text for it is UTF-8.
#include "host/primitives.h"

namespace primitive {

bool LocaleIsUtf8() {
  return true;
}

void EncodeInLocale(const char16_t*, Shown* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = Shown{};
}

}  // namespace primitive
