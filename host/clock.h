// The host's monotonic clock and a sleep until a moment of it, for the waits
// between two attempts on a file that another node holds. No change of the
// wall clock disturbs either.
#pragma once

#include <cstdint>

// Nanoseconds since some fixed moment.
[[nodiscard]] std::uint64_t HostMonotonicNs();

// Sleeps until the clock reads at least deadline; returns at once when it
// does already.
void HostSleepUntilNs(std::uint64_t deadline);

// The host's local date, as the calendar reads it today.
struct CalendarDay {
  int year = 1970;
  int month = 1;
  int day = 1;
};
[[nodiscard]] CalendarDay HostLocalDate();
