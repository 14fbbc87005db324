// The timer waits on a fake clock: where each method wakes, and that a wait
// sleeps instead of polling.
#include "recfile/tickwait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/hostclock.h"

namespace {

// ns: 65,536 counts of the PC timer's 14,318,180 / 12 Hz
constexpr std::uint64_t kTick = 54925416;
constexpr std::uint64_t kHundredth = 10000000;

// A clock that only moves when a wait sleeps, and counts how often it reads.
struct FakeClock {
  static std::uint64_t now;
  static std::vector<std::uint64_t> sleeps;
  static int readings;
  static std::uint64_t Now() {
    ++readings;
    return now;
  }
  static void SleepUntil(std::uint64_t deadline) {
    sleeps.push_back(deadline);
    if (deadline > now) now = deadline;
  }
  static void Start(std::uint64_t at) {
    now = at;
    sleeps.clear();
    readings = 0;
  }
};
std::uint64_t FakeClock::now = 0;
std::vector<std::uint64_t> FakeClock::sleeps;
int FakeClock::readings = 0;

constexpr TestClock kFake = {FakeClock::Now, FakeClock::SleepUntil};

TEST(TickWait, EachMethodWaitsForAFreshTickThenItsTime) {
  struct Case {
    std::uint8_t method;
    std::int16_t ticks;
    std::uint64_t start;
    std::uint64_t fresh;  // where the fresh tick (or hundredth) begins
    std::uint64_t end;
  };
  const Case cases[] = {
      // 9 ticks on the DOS clock are 49 hundredths after the next hundredth.
      {kTimerDosClock, 9, 5 * kHundredth + 3, 6 * kHundredth, 55 * kHundredth},
      {kTimerDosClock, 1, 0, kHundredth, 6 * kHundredth},
      // On the tick counts, whole ticks after the next tick.
      {kTimerBiosService, 9, 100 * kTick + 7, 101 * kTick, 110 * kTick},
      {kTimerTickCounter, 9, 100 * kTick, 101 * kTick, 110 * kTick},
      {kTimerTickCounter, 1, 3 * kTick - 1, 3 * kTick, 4 * kTick},
      // Nothing to count: the fresh tick and one time slice.
      {kTimerBiosService, 0, 2 * kTick + 5, 3 * kTick, 3 * kTick + 1000000},
      {kTimerDosClock, -4, 0, kHundredth, kHundredth + 1000000},
  };
  ScopedHostClock fake(kFake);
  for (const Case& c : cases) {
    FakeClock::Start(c.start);
    WaitTicks(c.method, c.ticks);
    ASSERT_EQ(FakeClock::sleeps.size(), 2u) << int{c.method} << " " << c.ticks;
    EXPECT_EQ(FakeClock::sleeps[0], c.fresh) << int{c.method} << " " << c.ticks;
    EXPECT_EQ(FakeClock::now, c.end) << int{c.method} << " " << c.ticks;
    EXPECT_LE(FakeClock::readings, 1) << "a wait that sleeps reads the clock once";
  }
}

TEST(TickWait, OtherMethodsDoNotWait) {
  ScopedHostClock fake(kFake);
  for (int method : {3, 4, 200, 255}) {
    FakeClock::Start(12345);
    WaitTicks(static_cast<std::uint8_t>(method), 9);
    EXPECT_TRUE(FakeClock::sleeps.empty()) << method;
    EXPECT_EQ(FakeClock::now, 12345u) << method;
  }
}

}  // namespace
