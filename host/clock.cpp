// The clock of the waits, from the table of the host in use: the system's,
// or the in-memory host's virtual one.
#include "host/clock.h"

#include "host/methods.h"

std::uint64_t HostMonotonicNs() {
  return Host().monotonicNs();
}

void HostSleepUntilNs(std::uint64_t deadline) {
  Host().sleepUntilNs(deadline);
}

CalendarDay HostLocalDate() {
  CalendarDay today;
  Host().localDate(&today.year, &today.month, &today.day);
  return today;
}
