// DOS paths on Windows are native: drive letters, "\" and names without
// regard to case are the system's own, and so is C:NAME, relative to the
// current folder of drive C:. Only a drive that a DOSDRIVE_ setting names is
// put elsewhere. Paths are UTF-8 in the program and UTF-16 to the system.
#include "host/dospath.h"

#include <windows.h>

#include "host/environment.h"
#include "host/primitives.h"
#include "host/windows/widepath.h"
#include "text/unicode.h"

namespace primitive {

const char* const kHostSeparators = "\\/";
const bool kDrivesAreNative = true;

HostError ResolveNames(std::string_view root, std::string_view names, std::string* out) {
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

}  // namespace primitive

std::string AbsoluteHostPath(const std::string& hostPath) {
  std::u16string utf16 = Utf16OfText(hostPath);
  std::wstring wide(utf16.begin(), utf16.end());
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return hostPath;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return hostPath;
  return Utf8OfWide(full.data(), length);
}

std::string CurrentFolder() {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::string();
  std::wstring here(size, L'\0');
  DWORD length = GetCurrentDirectoryW(size, here.data());
  return length > 0 && length < size ? Utf8OfWide(here.data(), length) : std::string();
}

// The configuration's paths are code page 437, as DOS wrote them.
std::string HostTextOfDosText(std::string_view dosText) {
  return Utf8OfCp437(dosText);
}
