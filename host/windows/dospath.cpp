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
    // One separator between them, whether the setting ends in one (D:\)
    // or not.
    std::size_t end = root.find_last_not_of("\\/");
    // D:\ keeps its separator: D: alone would be D:'s current folder.
    bool driveTop = end == 1 && root[1] == ':';
    *out = root.substr(0, end == std::string_view::npos || driveTop ? root.size() : end + 1);
    std::size_t first = names.find_first_not_of("\\/");
    if (!names.empty() && (out->empty() || (out->back() != '\\' && out->back() != '/'))) {
      *out += '\\';
    }
    if (first != std::string_view::npos) *out += names.substr(first);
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
