// The program's environment variables and current folder.
#pragma once

#include <optional>
#include <string>

// The value of an environment variable, or nullptr when it is not set. On
// Windows it comes from the wide environment, as UTF-8.
[[nodiscard]] const char* EnvironmentValue(const char* name);

// A setting that names a path (KORVA, DOSDRIVE_C) as it is taken: the
// spaces around its value and then one pair of quotes, double or single,
// around the whole of what is left, are taken off. cmd's
// set KORVA="C:\My BBS" keeps the quotes as part of the value, and
// set KORVA=C:\BBS && userlist the space before &&; no path begins or ends
// with either.
struct PathSettingValue {
  std::string name;
  std::string value;     // as taken
  std::string raw;       // as set
  bool cleaned = false;  // something was taken off
};

// The setting, or nothing when it is not set.
[[nodiscard]] std::optional<PathSettingValue> PathSetting(const char* name);

// The current folder as a host path, empty when it cannot be told.
[[nodiscard]] std::string CurrentFolder();
