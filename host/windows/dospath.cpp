// DOS paths on Windows are native: drive letters, "\" and names without
// regard to case are the system's own, and so is C:NAME, relative to the
// current folder of drive C:. Only a drive that a DOSDRIVE_ setting names is
// put elsewhere. Paths are UTF-8 in the program and UTF-16 to the system.
#include <windows.h>

#include "host/platform.h"
#include "host/windows/widepath.h"

HostError Platform::ResolveNames(std::string_view root, std::string_view names, std::string* out) {
  if (root.empty()) {
    *out = names.empty() ? std::string_view(".") : names;
  } else {
    bool separator = !names.empty() && (names[0] == '\\' || names[0] == '/');
    *out = root;
    if (!separator) *out += '\\';
    *out += names;
  }
  // The longest path the wide functions take, after \\?\.
  constexpr std::size_t kLongestPath = 32767 - 4;
  if (out->size() > kLongestPath) return HostError{kDosPathNotFound, HostReason::kPathTooLong};
  if (GetFileAttributesW(WidePath(*out).c_str()) != INVALID_FILE_ATTRIBUTES) return HostError{};
  return HostErrorFromSystemError(static_cast<long>(GetLastError()));
}

std::string Platform::CurrentFolder() {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::string();
  std::wstring here(size, L'\0');
  DWORD length = GetCurrentDirectoryW(size, here.data());
  return length > 0 && length < size ? Utf8OfWide(here.data(), length) : std::string();
}
