// Fault injection for tests: a build of the host layer made with
// HOST_FAULT_INJECTION fails one chosen host call with a chosen DOS number.
#pragma once

#include <cstdint>

// The kinds of host call that can be made to fail.
enum class HostCall : std::uint8_t {
  kFind,
  kOpen,
  kLockProbe,
  kRead,
  kWrite,
  kSize,
  kClose,
  kOutput,
  kErrorOutput,
  kInput,
};

#ifdef HOST_FAULT_INJECTION
// Counts every host call; returns the configured DOS number for the k-th one
// and 0 for all others. Configured by the environment variable HOST_FAULT,
// "k:number" (k counts from 1), read at the first call. A run that sets
// HOST_FAULT_LOG to a path gets there one line per call, "k kind what", what
// being the file's path as configured or the stream, so that a test can learn
// the calls of a normal run.
std::uint16_t InjectedFault(HostCall call, const char* what);
#else
inline std::uint16_t InjectedFault(HostCall, const char*) {
  return 0;
}
#endif
