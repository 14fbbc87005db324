// The host table's clock, put in the place of the system's for the length of
// a test: waits then read and sleep on a clock the test moves.
#pragma once

#include <cstdint>

#include "host/methods.h"

struct TestClock {
  std::uint64_t (*nowNs)();
  void (*sleepUntilNs)(std::uint64_t deadline);
};

// The host in use with the test's clock in its clock entries, until the
// scope ends and the host before it is back.
class ScopedHostClock {
 public:
  explicit ScopedHostClock(TestClock clock) : before_(&Host()), methods_(Host()) {
    methods_.monotonicNs = clock.nowNs;
    methods_.sleepUntilNs = clock.sleepUntilNs;
    UseHost(methods_);
  }
  ~ScopedHostClock() { UseHost(*before_); }
  ScopedHostClock(const ScopedHostClock&) = delete;
  ScopedHostClock& operator=(const ScopedHostClock&) = delete;

 private:
  const HostMethods* before_;
  HostMethods methods_;
};
