// Environment variables and the current folder, the same on every host.
#include "host/environment.h"

#include <cstdlib>

#include "host/primitives.h"

const char* EnvironmentValue(const char* name) {
  return std::getenv(name);
}

std::string CurrentFolder() {
  return primitive::CurrentFolder();
}
