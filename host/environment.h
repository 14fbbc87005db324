// The program's environment variables and current folder.
#pragma once

#include <string>

// The value of an environment variable, or nullptr when it is not set.
[[nodiscard]] const char* EnvironmentValue(const char* name);

// The current folder as a host path, empty when it cannot be told.
[[nodiscard]] std::string CurrentFolder();
