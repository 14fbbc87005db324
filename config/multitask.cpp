// Multitasker recognition, time release and timer waits.
#include "config/multitask.h"

#include "host/timing.h"

std::uint8_t Multitasker = kPlainDos;
std::uint8_t TimerMethod = kTimerDosClock;
bool ReleaseCallWorks = true;
std::int16_t DaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

void HostRelease() {
  HostReleaseTimeSlice();
}
std::uint8_t HostGeneralRelease() {
  HostReleaseTimeSlice();
  return 0;
}
void NoInterruptsToEnable() {}
void DateFromHost(int* year, int* month, int* day) {
  HostDate date = HostGetDate();
  *year = date.year;
  *month = date.month;
  *day = date.day;
}
void DateToHost(int year, int month, int day) {
  HostSetDate(HostDate{year, month, day});
}

const MultitaskServices kHostServices = {
    HostRecognisesDosMultitasker,
    HostRecognisesDosMultitasker,
    HostRecognisesDosMultitasker,
    HostRecognisesDosMultitasker,
    HostRecognisesDosMultitasker,
    HostRelease,
    HostRelease,
    HostGeneralRelease,
    HostRelease,
    NoInterruptsToEnable,
    HostBiosTicks,
    HostDosHundredths,
    HostTickCounter,
    HostClockPause,
    DateFromHost,
    DateToHost,
};

const MultitaskServices* Services = &kHostServices;

void GeneralRelease() {
  if (ReleaseCallWorks) {
    if (Services->generalRelease() == 0) return;
    ReleaseCallWorks = false;
  }
  Services->dosIdle();
}

std::uint16_t ReadBiosTicks() {
  bool midnight = false;
  std::uint16_t ticks = Services->biosTicks(&midnight);
  if (midnight) AdvanceDate();
  return ticks;
}

// The accounting is kept in 32 bits: a reading that jumps by more than the
// 16-bit count of ticks left (a process stopped for half an hour) must end the
// wait, not wrap it round into another long one.
void WaitOnBiosService(std::int16_t n) {
  std::uint16_t first = ReadBiosTicks();
  std::uint16_t previous = ReadBiosTicks();
  while (previous == first) {
    Services->clockPause();
    previous = ReadBiosTicks();
  }
  std::int32_t left = n;
  do {
    ReleaseTimeSlice();
    std::uint16_t now = ReadBiosTicks();
    left -= static_cast<std::uint16_t>(now - previous);
    previous = now;
  } while (left > 0);
}

void WaitOnDosClock(std::int16_t n) {
  std::int32_t hundredths = 5 * n + n / 2;
  std::uint8_t first = Services->dosHundredths();
  std::uint8_t previous = Services->dosHundredths();
  while (previous == first) {
    Services->clockPause();
    previous = Services->dosHundredths();
  }
  do {
    ReleaseTimeSlice();
    std::uint8_t now = Services->dosHundredths();
    hundredths -= now >= previous ? now - previous : (100 - previous) + now;
    previous = now;
  } while (hundredths > 0);
}

// The counter restarts from 0 at midnight. A reading below the one before is
// taken as that restart, the step to it as the one tick it was, and the ticks
// go on being counted from it, so that a wait across midnight still ends
// after its n ticks.
void WaitOnTickCounter(std::int16_t n) {
  std::uint32_t first = Services->tickCounter();
  std::uint32_t start = Services->tickCounter();
  while (start == first) {
    Services->clockPause();
    start = Services->tickCounter();
  }
  std::uint32_t previous = start;
  std::uint32_t base = start;
  for (;;) {
    ReleaseTimeSlice();
    std::uint32_t now = Services->tickCounter();
    if (now < previous) base -= previous + 1;
    previous = now;
    if (static_cast<std::int32_t>(now - base) >= n) return;
  }
}

}  // namespace

void UseMultitaskServices(const MultitaskServices* services) {
  Services = services != nullptr ? services : &kHostServices;
}

void DetectMultitasker() {
  ReleaseCallWorks = true;
  TimerMethod = kTimerDosClock;
  Multitasker = kPlainDos;
  if (Services->desqviewPresent()) {
    Multitasker = kDesqview;
  } else if (Services->windowsEnhancedPresent()) {
    Multitasker = kWindowsEnhanced;
  } else if (Services->os2Present()) {
    Multitasker = kOs2;
  } else if (Services->windowsStandardPresent()) {
    Multitasker = kWindowsStandard;
  } else if (Services->doubleDosPresent()) {
    Multitasker = kDoubleDos;
  }
}

void ReleaseTimeSlice() {
  switch (Multitasker) {
    case kDesqview:
      Services->desqviewRelease();
      break;
    case kDoubleDos:
      Services->doubleDosRelease();
      break;
    default:
      GeneralRelease();
      break;
  }
  Services->enableInterrupts();
}

void WaitTicks(std::int16_t n) {
  switch (TimerMethod) {
    case kTimerBiosService:
      WaitOnBiosService(n);
      break;
    case kTimerDosClock:
      WaitOnDosClock(n);
      break;
    case kTimerTickCounter:
      WaitOnTickCounter(n);
      break;
    default:
      break;
  }
}

void AdvanceDate() {
  int year = 0, month = 0, day = 0;
  Services->getDate(&year, &month, &day);
  DaysInMonth[1] = year % 4 == 0 ? 29 : 28;
  ++day;
  if (month >= 1 && month <= 12 && day > DaysInMonth[month - 1]) {
    day = 1;
    ++month;
  }
  if (month > 12) {
    month = 1;
    ++year;
  }
  Services->setDate(year, month, day);
}
