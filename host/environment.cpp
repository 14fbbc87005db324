// Environment variables, path settings and the current folder, the same on
// every host over its own lookup.
#include "host/environment.h"

#include <cstring>
#include <string_view>

#include "host/methods.h"

const char* EnvironmentValue(const char* name) {
  return Host().environmentValue(name);
}

std::optional<PathSettingValue> PathSetting(const char* name) {
  const char* value = EnvironmentValue(name);
  if (value == nullptr) return std::nullopt;
  std::string_view text = value;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  return PathSettingValue{name, std::string(text), value, text.size() != std::strlen(value)};
}

std::string CurrentFolder() {
  return Host().currentFolder();
}
