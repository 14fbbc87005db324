// Timer waits as sleeps until the moment each clock reaches.
#include "recfile/tickwait.h"

#include "host/clock.h"

namespace {

constexpr std::uint64_t kHundredthNs = 10000000;
// What a wait with nothing left to count still gives away after the fresh
// tick: one time slice.
constexpr std::uint64_t kSliceNs = 1000000;

// Sleeps to the start of the clock's next unit, then `units` more.
void WaitCounted(std::uint64_t unit, std::int32_t units) {
  std::uint64_t fresh = (HostMonotonicNs() / unit + 1) * unit;
  HostSleepUntilNs(fresh);
  std::uint64_t end =
      units > 0 ? fresh + static_cast<std::uint64_t>(units) * unit : fresh + kSliceNs;
  HostSleepUntilNs(end);
}

}  // namespace

void WaitTicks(std::uint8_t timerMethod, std::int16_t n) {
  switch (timerMethod) {
    case kTimerBiosService:
    case kTimerTickCounter:
      WaitCounted(kTickNs, n);
      break;
    case kTimerDosClock:
      WaitCounted(kHundredthNs, 5 * n + n / 2);
      break;
    default:
      break;
  }
}
