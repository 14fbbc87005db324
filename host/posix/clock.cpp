// The monotonic clock and absolute sleeps over POSIX clock_nanosleep.
#include <time.h>

#include <cerrno>

#include "host/platform.h"

std::uint64_t Platform::MonotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ULL +
         static_cast<std::uint64_t>(now.tv_nsec);
}

void Platform::SleepUntilNs(std::uint64_t deadline) {
  timespec until;
  until.tv_sec = static_cast<time_t>(deadline / 1000000000ULL);
  until.tv_nsec = static_cast<long>(deadline % 1000000000ULL);
  // A signal cuts the sleep short; the deadline stays where it was.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

void Platform::LocalDate(int* year, int* month, int* day) {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  *year = local.tm_year + 1900;
  *month = local.tm_mon + 1;
  *day = local.tm_mday;
}
