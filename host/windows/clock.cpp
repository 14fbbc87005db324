// The monotonic clock over the performance counter, and sleeps until a moment.
#include <windows.h>

#include "host/platform.h"

std::uint64_t Platform::MonotonicNs() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  std::uint64_t ticks = static_cast<std::uint64_t>(now.QuadPart);
  std::uint64_t perSecond = static_cast<std::uint64_t>(frequency.QuadPart);
  return ticks / perSecond * 1000000000ULL + ticks % perSecond * 1000000000ULL / perSecond;
}

// Sleep counts in milliseconds and may wake early or late by a timer period;
// the loop ends only once the deadline has passed.
void Platform::SleepUntilNs(std::uint64_t deadline) {
  for (;;) {
    std::uint64_t now = MonotonicNs();
    if (now >= deadline) return;
    std::uint64_t ms = (deadline - now + 999999) / 1000000;
    Sleep(static_cast<DWORD>(ms > 1000 ? 1000 : ms));
  }
}

void Platform::LocalDate(int* year, int* month, int* day) {
  SYSTEMTIME local;
  GetLocalTime(&local);
  *year = local.wYear;
  *month = local.wMonth;
  *day = local.wDay;
}
