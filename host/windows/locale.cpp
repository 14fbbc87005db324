// The locale primitives of Windows: a console shows text in its output code
// page.
#include <windows.h>

#include "host/primitives.h"

namespace primitive {

bool LocaleIsUtf8() {
  return GetConsoleOutputCP() == CP_UTF8;
}

void EncodeInLocale(const char16_t* codes, Shown* out, std::size_t count) {
  UINT page = GetConsoleOutputCP();
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = Shown{};
    wchar_t code = static_cast<wchar_t>(codes[i]);
    char bytes[8];
    BOOL lacking = FALSE;
    int length = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, &code, 1, bytes, sizeof bytes,
                                     nullptr, &lacking);
    if (length <= 0 || lacking || length > static_cast<int>(sizeof out[i].bytes)) continue;
    for (int k = 0; k < length; ++k) out[i].bytes[k] = bytes[k];
    out[i].length = static_cast<std::uint8_t>(length);
  }
}

}  // namespace primitive
