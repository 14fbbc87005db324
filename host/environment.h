// The program's environment variables and current folder.
#pragma once

#include <string>
#include <vector>

// The value of an environment variable, or nullptr when it is not set. On
// Windows it comes from the wide environment, as UTF-8.
[[nodiscard]] const char* EnvironmentValue(const char* name);

// The value of a setting that names a path (KORVA, DOSDRIVE_C), or nullptr.
// One pair of double quotes around the whole value is taken off: cmd's
// set KORVA="C:\My BBS" keeps them as part of the value, and no path begins
// and ends with one.
[[nodiscard]] const char* PathSetting(const char* name);

// The settings whose quotes PathSetting took off so far, as "NAME=value"
// with the quotes, each once, in order.
[[nodiscard]] const std::vector<std::string>& QuotedPathSettings();

// The current folder as a host path, empty when it cannot be told.
[[nodiscard]] std::string CurrentFolder();
