// Linked into the benchmark build of userlist: before main runs, the host
// it runs on gets its delays (host/delay.h).
#include "host/delay.h"

namespace {

const bool kDelaysInPlace = (UseHost(Delaying(Host())), true);

}  // namespace
