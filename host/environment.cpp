// Environment variables and path settings, the same on every host over its
// own lookup. The current folder is each host's own (posix/dospath.cpp,
// windows/dospath.cpp).
#include "host/environment.h"

#include <cstring>

#include "host/primitives.h"

const char* EnvironmentValue(const char* name) {
  return primitive::EnvironmentValue(name);
}

std::optional<PathSettingValue> PathSetting(const char* name) {
  const char* value = EnvironmentValue(name);
  if (value == nullptr) return std::nullopt;
  std::size_t length = std::strlen(value);
  if (length < 2 || value[0] != '"' || value[length - 1] != '"') {
    return PathSettingValue{value, false, {}};
  }
  return PathSettingValue{std::string(value + 1, length - 2), true,
                          std::string(name) + "=" + value};
}
