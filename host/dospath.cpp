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

std::string DriveSettingOf(std::string_view path) {
  if (!HasDriveLetter(path)) return std::string();
  return std::string(kDriveVariablePrefix) + static_cast<char>(path[0] & ~0x20);
}

HostError ResolveDosPath(std::string_view dosPath, std::string* out) {
  out->clear();
  if (!HasDriveLetter(dosPath)) return primitive::ResolveNames("", dosPath, out);
  std::string variable = DriveSettingOf(dosPath);
  std::optional<PathSettingValue> folder = PathSetting(variable.c_str());
  if (folder && !folder->value.empty()) {
    return primitive::ResolveNames(folder->value, dosPath.substr(2), out);
  }
  if (!primitive::kDrivesAreNative) return HostError{kDosPathNotFound, HostReason::kDriveNotSet};
  return primitive::ResolveNames("", dosPath, out);
}
