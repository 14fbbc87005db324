// The program's environment variables.
#pragma once

// The value of an environment variable, or nullptr when it is not set.
[[nodiscard]] const char* EnvironmentValue(const char* name);

// The current folder as a host path, into out; false when it cannot be told.
[[nodiscard]] bool CurrentFolder(char* out, unsigned long capacity);
