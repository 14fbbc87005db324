// DOS path resolution, the same on every host: the drive settings, then the
// host's own matching of the names.
#include "host/dospath.h"

#include "host/environment.h"
#include "host/primitives.h"

bool HasDriveLetter(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  char letter = static_cast<char>(path[0] | 0x20);
  return letter >= 'a' && letter <= 'z';
}

HostError ResolveDosPath(std::string_view dosPath, std::string* out) {
  out->clear();
  if (!HasDriveLetter(dosPath)) return primitive::ResolveNames("", dosPath, out);
  std::string variable(kDriveVariablePrefix);
  variable += static_cast<char>(dosPath[0] & ~0x20);
  const char* folder = PathSetting(variable.c_str());
  if (folder != nullptr && folder[0] != '\0') {
    return primitive::ResolveNames(folder, dosPath.substr(2), out);
  }
  if (!primitive::kDrivesAreNative) return HostError{kDosPathNotFound, HostReason::kDriveNotSet};
  return primitive::ResolveNames("", dosPath, out);
}
