// The PC's clocks, time release and the date, as the host can give them.
// Ticks run at the PC timer's 18.2 per second, derived from the host's
// monotonic clock, so that no change of the wall clock disturbs a wait.
#pragma once

#include <cstdint>

// The BIOS time service: the low 16 bits of the tick count. *midnight tells
// whether a midnight has passed since the last reading; the host's count
// never restarts, so it is always false here.
std::uint16_t HostBiosTicks(bool* midnight);

// The hundredths of a second of the DOS clock, 0 to 99.
std::uint8_t HostDosHundredths();

// The BIOS's 32-bit tick counter.
std::uint32_t HostTickCounter();

// Milliseconds of the host's monotonic clock, for how long something has
// taken.
std::uint64_t HostMilliseconds();

// Gives the processor back for about a millisecond: the host's counterpart of
// releasing a multitasker time slice. Never spins.
void HostReleaseTimeSlice();

// A pause of a few tens of microseconds between two clock readings that wait
// for the next tick, so that the wait for a fresh tick does not keep a
// processor busy either.
void HostClockPause();

struct HostDate {
  int year;  // full year number
  int month;
  int day;
};
HostDate HostGetDate();

// Setting the system date is not something a lister may do to its host: the
// request is accepted and has no effect.
void HostSetDate(HostDate date);

// The host has no DOS multitasker, DOS extender or Windows to be recognised.
bool HostRecognisesDosMultitasker();
