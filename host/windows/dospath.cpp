// DOS paths on Windows are native: drive letters, "\" and names without
// regard to case are the system's own. Only a drive that a DOSDRIVE_ setting
// names is put elsewhere.
#include "host/dospath.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "host/environment.h"

namespace {

bool HasDrive(const char* path) {
  char c = static_cast<char>(path[0] | 0x20);
  return c >= 'a' && c <= 'z' && path[1] == ':';
}

}  // namespace

std::uint16_t ResolveDosPath(const char* dosPath, char* out, std::size_t capacity,
                             HostReason* reason) {
  *reason = HostReason::kNone;
  int written = 0;
  const char* root = nullptr;
  if (HasDrive(dosPath)) {
    char variable[16];
    std::snprintf(variable, sizeof variable, "%s%c", kDriveVariablePrefix, dosPath[0] & ~0x20);
    root = EnvironmentValue(variable);
    if (root != nullptr && root[0] == '\0') root = nullptr;
  }
  if (root != nullptr) {
    // C:NAME is taken as C:\NAME, as everywhere else.
    const char* rest = dosPath + 2;
    bool separator = rest[0] == '\\' || rest[0] == '/';
    written = std::snprintf(out, capacity, "%s%s%s", root, separator ? "" : "\\", rest);
  } else {
    written = std::snprintf(out, capacity, "%s", dosPath[0] != '\0' ? dosPath : ".");
  }
  if (written < 0 || static_cast<std::size_t>(written) >= capacity) {
    *reason = HostReason::kPathTooLong;
    return kDosPathNotFound;
  }
  if (GetFileAttributesA(out) != INVALID_FILE_ATTRIBUTES) return kDosOk;
  HostError error = HostErrorFromSystemError(static_cast<long>(GetLastError()));
  *reason = error.reason;
  return error.dos;
}

void AbsoluteHostPath(const char* hostPath, char* out, std::size_t capacity) {
  DWORD length = GetFullPathNameA(hostPath, static_cast<DWORD>(capacity), out, nullptr);
  if (length == 0 || length >= capacity) std::snprintf(out, capacity, "%s", hostPath);
}
