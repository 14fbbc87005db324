// Environment variables and the current folder over the C library and POSIX.
#include "host/environment.h"

#include <unistd.h>

#include <cstdlib>

const char* EnvironmentValue(const char* name) {
  return std::getenv(name);
}

bool CurrentFolder(char* out, unsigned long capacity) {
  return getcwd(out, capacity) != nullptr;
}
