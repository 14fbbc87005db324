// The program's environment variables and current folder.
#pragma once

#include <optional>
#include <string>

// The value of an environment variable, or nullptr when it is not set. On
// Windows it comes from the wide environment, as UTF-8.
[[nodiscard]] const char* EnvironmentValue(const char* name);

// A setting that names a path (KORVA, DOSDRIVE_C) as it is taken: one pair
// of double quotes around the whole value is taken off, since cmd's
// set KORVA="C:\My BBS" keeps them as part of the value and no path begins
// and ends with one.
struct PathSettingValue {
  std::string value;
  bool unquoted = false;  // quotes were taken off
  std::string quoted;     // then "NAME=value" as it was set, for the notice
};

// The setting, or nothing when it is not set.
[[nodiscard]] std::optional<PathSettingValue> PathSetting(const char* name);

// The current folder as a host path, empty when it cannot be told.
[[nodiscard]] std::string CurrentFolder();
