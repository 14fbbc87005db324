// Inside the Windows host: host paths, UTF-8 in the program, as the wide
// functions take them.
#pragma once

#include <windows.h>

#include <string>

#include "host/dospath.h"
#include "text/unicode.h"

// The path in UTF-16; one of MAX_PATH or more characters goes as its full
// path after \\?\, which lifts the limit.
inline std::wstring WidePath(const std::string& hostPath) {
  std::u16string utf16 = Utf16OfText(hostPath, DosCodePage());
  std::wstring wide(utf16.begin(), utf16.end());
  if (wide.size() < MAX_PATH || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// A wide text the system gave, as UTF-8.
inline std::string Utf8OfWide(const wchar_t* text, std::size_t length) {
  return Utf8OfUtf16(std::u16string(text, text + length));
}
