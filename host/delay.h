// A host's table with a fixed delay before each call that reaches a file,
// as a network share's round trip would add: for the benchmark of a
// listing over a share.
#pragma once

#include "host/methods.h"

// The table of inner with each file call (open, a lock's probe, take or
// release, read, write, size, close, a look at a path, the resolution of
// names) delayed by HOST_DELAY_US microseconds (0 unless set), and counted:
// a run that sets HOST_CALL_COUNT to a path gets there, as it ends, the
// number of such calls it made. The table lives as long as the program.
[[nodiscard]] const HostMethods& Delaying(const HostMethods& inner);
