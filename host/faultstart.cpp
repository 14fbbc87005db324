// Linked into the fault-injecting test build of userlist: before main runs,
// the host it runs on gets its fault points (host/fault.h).
#include "host/fault.h"

namespace {

const bool kFaultsInPlace = (UseHost(FaultInjecting(Host())), true);

}  // namespace
