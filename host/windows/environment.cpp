// The environment over the wide environment: values in UTF-8, whatever the
// system's ANSI code page; and the locale, of which a console needs nothing.
#include <windows.h>

#include <map>
#include <string>

#include "host/platform.h"
#include "text/unicode.h"

namespace {

// The host layer's own state: each value as last read, so that the text
// handed out stays valid.
std::map<std::string, std::string> Values;

std::wstring Wide(const std::u16string& text) {
  return std::wstring(text.begin(), text.end());
}

}  // namespace

const char* Platform::EnvironmentValue(const char* name) {
  std::wstring wideName = Wide(Utf16OfText(name));
  DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return nullptr;
  std::wstring value(size, L'\0');
  DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  if (length == 0 || length >= size) return nullptr;
  std::u16string utf16(value.begin(), value.begin() + length);
  std::string& kept = Values[name];
  kept = Utf8OfUtf16(utf16);
  return kept.c_str();
}

// A console is written as UTF-16 text (WriteConsoleW), so it shows every
// character whatever its code page, and the program's text for it is UTF-8:
// the locale's own form is never asked for.
bool Platform::LocaleIsUtf8() {
  return true;
}

void Platform::EncodeInLocale(const char16_t*, Shown*, std::size_t) {}
