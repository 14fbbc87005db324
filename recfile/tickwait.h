// Waits of a number of PC timer ticks (about 55 ms each) on the clock that
// the configuration's timer method names, read and slept on through the host
// table's clock. A wait sleeps: it wakes at the start of a fresh tick and
// again when its time has passed.
#pragma once

#include <cstdint>

// The timer methods that wait; any other value makes every wait return at once.
enum : std::uint8_t {
  kTimerBiosService = 0,  // the BIOS time service's tick count
  kTimerDosClock = 1,     // the DOS clock's hundredths of a second
  kTimerTickCounter = 2,  // the BIOS's 32-bit tick counter
};

// A tick: 65,536 counts of the PC timer, whose crystal's 14,318,180 Hz are
// divided by 12 (54,925,416 ns).
inline constexpr std::uint64_t kTimerCrystalHz = 14318180;
inline constexpr std::uint64_t kTickNs = 65536ULL * 12 * 1000000000ULL / kTimerCrystalHz;

// The pause before a second look at what a first pass saw (the root, the
// links of a path): long enough for a node to finish the record it writes.
inline constexpr std::int16_t kSecondLookTicks = 4;

// Waits for the start of the next tick, then about n ticks more: on the tick
// count (methods 0 and 2), or on the hundredths of the DOS clock (method 1),
// where n ticks are 5n + n/2 hundredths, so 9 ticks are 49. With n <= 0 the
// wait ends a moment after the fresh tick. Other methods return at once.
void WaitTicks(std::uint8_t timerMethod, std::int16_t n);
