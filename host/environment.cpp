// Environment variables, the same on every host. The current folder is each
// host's own (posix/dospath.cpp, windows/dospath.cpp).
#include "host/environment.h"

#include <cstdlib>

const char* EnvironmentValue(const char* name) {
  return std::getenv(name);
}
