// Recognition of the multitasking environment, release of time slices, and
// waits of a number of PC timer ticks on the configured clock.
#pragma once

#include <cstdint>

// Values of Multitasker.
enum : std::uint8_t {
  kPlainDos = 0,
  kDoubleDos = 1,
  kDesqview = 2,
  kWindowsStandard = 3,
  kWindowsEnhanced = 4,
  kOs2 = 5,
};

// Values of TimerMethod that wait; any other makes every wait return at once.
enum : std::uint8_t {
  kTimerBiosService = 0,
  kTimerDosClock = 1,
  kTimerTickCounter = 2,
};

extern std::uint8_t Multitasker;      // found at start-up
extern std::uint8_t TimerMethod;      // the clock WaitTicks reads; set from the configuration
extern bool ReleaseCallWorks;         // whether the general release call is still tried
extern std::int16_t DaysInMonth[12];  // January first; February set by AdvanceDate

// The environment's services, one entry for each call the module makes. The
// program uses the host's; tests put fakes in their place.
struct MultitaskServices {
  bool (*desqviewPresent)();
  bool (*windowsEnhancedPresent)();
  bool (*os2Present)();
  bool (*windowsStandardPresent)();
  bool (*doubleDosPresent)();
  void (*desqviewRelease)();
  void (*doubleDosRelease)();
  std::uint8_t (*generalRelease)();  // the result: 0 when the call worked
  void (*dosIdle)();
  void (*enableInterrupts)();
  std::uint16_t (*biosTicks)(bool* midnight);
  std::uint8_t (*dosHundredths)();
  std::uint32_t (*tickCounter)();
  void (*clockPause)();  // between two readings that wait for a fresh tick
  void (*getDate)(int* year, int* month, int* day);
  void (*setDate)(int year, int month, int day);
};

// Puts services in place; nullptr restores the host's.
void UseMultitaskServices(const MultitaskServices* services);

// The module's start-up: recognises the environment, first match wins, in the
// order DESQview, Windows enhanced mode, OS/2, Windows real or standard mode,
// DoubleDOS.
void DetectMultitasker();

// Gives the rest of the time slice back in the way the environment wants.
void ReleaseTimeSlice();

// Waits about n timer ticks, releasing time on every pass. Waits for the next
// tick first, so n <= 0 still waits one tick and releases once.
void WaitTicks(std::int16_t n);

// Moves the system date one day forward.
void AdvanceDate();
