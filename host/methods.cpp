// Which table of host methods is in use.
#include "host/methods.h"

// Set before the first host call, if ever.
const HostMethods* HostInUse = &kPlatformHost;

void UseHost(const HostMethods& methods) {
  HostInUse = &methods;
}
