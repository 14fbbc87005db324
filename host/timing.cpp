// Clocks and time release over POSIX clocks and nanosleep.
#include "host/timing.h"

#include <time.h>

namespace {

// Nanoseconds per PC timer tick: 65,536 periods of the 1,193,182 Hz timer.
constexpr std::uint64_t kNanosecondsPerTick = 54925439;

std::uint64_t MonotonicNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds are widened before the multiplication, so a 32-bit time_t cannot overflow it.
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ULL +
         static_cast<std::uint64_t>(now.tv_nsec);
}

void Sleep(long nanoseconds) {
  // The seconds field is fixed at 0, so nanoseconds must stay below 1,000,000,000. A signal can
  // end the pause early, and the rest is not slept.
  timespec pause{0, nanoseconds};
  nanosleep(&pause, nullptr);
}

}  // namespace

std::uint64_t HostMilliseconds() {
  return MonotonicNanoseconds() / 1000000ULL;
}

std::uint16_t HostBiosTicks(bool* midnight) {
  *midnight = false;
  // The cast wraps the count to 0 after 65,535, about once an hour.
  return static_cast<std::uint16_t>(MonotonicNanoseconds() / kNanosecondsPerTick);
}

std::uint8_t HostDosHundredths() {
  // For example, 1,234,567,890 ns is 123 whole hundredths, which gives 23.
  return static_cast<std::uint8_t>((MonotonicNanoseconds() / 10000000ULL) % 100);
}

std::uint32_t HostTickCounter() {
  return static_cast<std::uint32_t>(MonotonicNanoseconds() / kNanosecondsPerTick);
}

void HostReleaseTimeSlice() {
  Sleep(1000000);
}

void HostClockPause() {
  Sleep(50000);
}

HostDate HostGetDate() {
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0.
  return HostDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void HostSetDate(HostDate) {}

bool HostRecognisesDosMultitasker() {
  return false;
}
