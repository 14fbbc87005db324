// DOS paths on Windows are native: drive letters, "\" and names without
// regard to case are the system's own. Only a drive that a DOSDRIVE_ setting
// names is put elsewhere.
#include "host/dospath.h"

#include <windows.h>

#include "host/environment.h"
#include "host/primitives.h"

namespace primitive {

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
  if (out->size() >= MAX_PATH) return HostError{kDosPathNotFound, HostReason::kPathTooLong};
  if (GetFileAttributesA(out->c_str()) != INVALID_FILE_ATTRIBUTES) return HostError{};
  return HostErrorFromSystemError(static_cast<long>(GetLastError()));
}

}  // namespace primitive

std::string AbsoluteHostPath(const std::string& hostPath) {
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(hostPath.c_str(), sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return hostPath;
  return std::string(full, length);
}

std::string CurrentFolder() {
  char here[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(sizeof here, here);
  return length > 0 && length < sizeof here ? std::string(here, length) : std::string();
}
