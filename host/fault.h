// Fault injection for tests: any host's table wrapped so that one chosen
// call of a run fails with a chosen DOS number.
#pragma once

#include "host/methods.h"

// The table of inner with a fault point before each call of these kinds:
// find (a look at a path), open, lockprobe, read, write, size, close,
// output, erroutput (standard output and error) and input. Every such call
// is counted; the k-th fails with the DOS number configured by the
// environment variable HOST_FAULT, "k:number" (k counts from 1), or with
// what the host makes of one of its own error codes, "k:system:code", read
// at the first call. A run that sets HOST_FAULT_LOG to a path gets there one line
// per call, "k kind what", what being the file's path as configured (a look
// gives the host path it looks at) or the stream, so that a test can learn
// the calls of a normal run. The table lives as long as the program.
[[nodiscard]] const HostMethods& FaultInjecting(const HostMethods& inner);

// Sets the fault in place of HOST_FAULT and starts the count again, for a
// caller that runs the program more than once in one process (the fuzz
// targets): call k fails with the DOS number, or with what the host makes of
// the system's code when that is not 0; k 0: no call fails.
void InjectFault(unsigned long k, std::uint16_t dos, long system = 0);
