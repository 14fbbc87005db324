// The environment primitive over the C library's environment, whose bytes
// are the host's own.
#include <cstdlib>

#include "host/primitives.h"

namespace primitive {

const char* EnvironmentValue(const char* name) {
  return std::getenv(name);
}

}  // namespace primitive
