// The environment and the locale over the C library: the environment's
// bytes are the host's own; the locale is asked about through POSIX locale
// objects, the program's own locale staying "C" throughout, so that nothing
// else the program does depends on the user's.
#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/platform.h"

namespace {

// The name of the user's character-type locale, as the environment gives it.
std::string_view LocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool NamesUtf8(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

const char* Platform::EnvironmentValue(const char* name) {
  return std::getenv(name);
}

bool Platform::LocaleIsUtf8() {
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  // A locale that is named but not installed still says what the terminal
  // speaks.
  if (user == static_cast<locale_t>(0)) return NamesUtf8(LocaleName());
  bool utf8 = NamesUtf8(nl_langinfo_l(CODESET, user));
  freelocale(user);
  return utf8;
}

void Platform::EncodeInLocale(const char16_t* codes, Shown* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = Shown{};
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return;
  locale_t before = uselocale(user);
  for (std::size_t i = 0; i < count; ++i) {
    char bytes[MB_LEN_MAX];
    mbstate_t state;
    std::memset(&state, 0, sizeof state);
    std::size_t length = wcrtomb(bytes, static_cast<wchar_t>(codes[i]), &state);
    if (length == static_cast<std::size_t>(-1) || length > sizeof out[i].bytes) continue;
    std::memcpy(out[i].bytes, bytes, length);
    out[i].length = static_cast<std::uint8_t>(length);
  }
  uselocale(before);
  freelocale(user);
}
