// Timer waits as sleeps until the moment each clock reaches.
#include "recfile/tickwait.h"

#include "host/clock.h"

const WaitClock kHostWaitClock = {HostMonotonicNs, HostSleepUntilNs};

namespace {

// 65,536 periods of the PC timer's 1,193,182 Hz.
constexpr std::uint64_t kTickNs = 54925439;
constexpr std::uint64_t kHundredthNs = 10000000;
// What a wait with nothing left to count still gives away after the fresh
// tick: one time slice.
constexpr std::uint64_t kSliceNs = 1000000;

// Sleeps to the start of the clock's next unit, then `units` more.
void WaitCounted(const WaitClock& clock, std::uint64_t unit, std::int32_t units) {
  std::uint64_t fresh = (clock.nowNs() / unit + 1) * unit;
  clock.sleepUntilNs(fresh);
  std::uint64_t end =
      units > 0 ? fresh + static_cast<std::uint64_t>(units) * unit : fresh + kSliceNs;
  clock.sleepUntilNs(end);
}

}  // namespace

void WaitTicks(std::uint8_t timerMethod, std::int16_t n, const WaitClock& clock) {
  switch (timerMethod) {
    case kTimerBiosService:
    case kTimerTickCounter:
      WaitCounted(clock, kTickNs, n);
      break;
    case kTimerDosClock:
      WaitCounted(clock, kHundredthNs, 5 * n + n / 2);
      break;
    default:
      break;
  }
}
