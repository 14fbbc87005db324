// Multitasker recognition, time release and the three timer waits, against
// fake environment services.
#include "config/multitask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fake environment: which recognition tests succeed, what the general
// release call answers, and clocks that move one step on every reading.
struct FakeEnvironment {
  // All false by default, which detection takes as plain DOS.
  bool desqview = false, windowsEnhanced = false, os2 = false, windowsStandard = false,
       doubleDos = false;
  // 0x80 makes the release code fall back to int28; with 0 it keeps using this call.
  std::uint8_t generalAnswer = 0;
  std::vector<std::string> calls;  // release calls in order
  // Sixteen bits wide, so a step from 0xFFFF gives 0, the wrap one of the tests needs.
  std::uint16_t ticks = 0;
  std::uint8_t hundredths = 0;
  std::uint32_t counter = 0;
  // Shared by all three clocks, so a value of 0 proves that none was read.
  int readings = 0;
  // Counts from 0, as it is compared before the reading is added; -1 matches no reading.
  int midnightAtReading = -1;
  // Counts from 1, as the reading is added before the comparison; 0 therefore means no restart.
  std::uint32_t counterRestartAtReading = 0;
  int year = 1995, month = 2, day = 28;
  int datesSet = 0;
};
// Global because the service functions below capture nothing and can reach their state only this
// way.
FakeEnvironment Fake;

// The entries are matched by position. Several share a signature, such as the five recognition
// tests, so two swapped entries would still compile and answer for each other.
const MultitaskServices kFakeServices = {
    [] { return Fake.desqview; },
    [] { return Fake.windowsEnhanced; },
    [] { return Fake.os2; },
    [] { return Fake.windowsStandard; },
    [] { return Fake.doubleDos; },
    [] { Fake.calls.push_back("int15"); },
    [] { Fake.calls.push_back("int21-EE01"); },
    [] {
      Fake.calls.push_back("int2F-1680");
      return Fake.generalAnswer;
    },
    [] { Fake.calls.push_back("int28"); },
    [] { Fake.calls.push_back("sti"); },
    [](bool* midnight) {
      *midnight = Fake.readings++ == Fake.midnightAtReading;
      return Fake.ticks++;
    },
    [] {
      ++Fake.readings;
      std::uint8_t now = Fake.hundredths;
      // Runs 0 to 99 and starts again without any sign of the new second, so the wait has to
      // notice the wrap itself.
      Fake.hundredths = static_cast<std::uint8_t>((Fake.hundredths + 1) % 100);
      return now;
    },
    [] {
      // With the counter at 1000 and a restart at reading 6, the readings give 1000 to 1004, then
      // 0, 1 and so on.
      if (++Fake.readings == static_cast<int>(Fake.counterRestartAtReading)) Fake.counter = 0;
      return Fake.counter++;
    },
    [] {},
    [](int* year, int* month, int* day) {
      *year = Fake.year;
      *month = Fake.month;
      *day = Fake.day;
    },
    [](int year, int month, int day) {
      Fake.year = year;
      Fake.month = month;
      Fake.day = day;
      ++Fake.datesSet;
    },
};

class Multitask : public ::testing::Test {
 protected:
  // The order matters: detection asks the installed services, and these answer from Fake, so both
  // must be ready before it runs.
  void SetUp() override {
    Fake = FakeEnvironment{};
    UseMultitaskServices(&kFakeServices);
    DetectMultitasker();
  }
  void TearDown() override { UseMultitaskServices(nullptr); }
  // Each release ends in one "sti" whichever calls come before it, so counting these counts the
  // releases, even when a first release also tries a call that fails.
  int Releases() const {
    int count = 0;
    for (const std::string& call : Fake.calls) count += call == "sti";
    return count;
  }
};

TEST_F(Multitask, FirstRecognisedEnvironmentWins) {
  struct Case {
    bool desqview, enhanced, os2, standard, doubleDos;
    std::uint8_t expected;
  };
  // Each row clears the winner of the row before and leaves the later ones set, so a changed order
  // of the recognition tests shows up.
  const Case cases[] = {
      {true, true, true, true, true, kDesqview},
      {false, true, true, true, true, kWindowsEnhanced},
      {false, false, true, true, true, kOs2},
      {false, false, false, true, true, kWindowsStandard},
      {false, false, false, false, true, kDoubleDos},
      {false, false, false, false, false, kPlainDos},
  };
  for (const Case& c : cases) {
    Fake = FakeEnvironment{};
    Fake.desqview = c.desqview;
    Fake.windowsEnhanced = c.enhanced;
    Fake.os2 = c.os2;
    Fake.windowsStandard = c.standard;
    Fake.doubleDos = c.doubleDos;
    // Both are set to values other than the expected ones, so the checks below prove that
    // detection itself sets them.
    TimerMethod = 0;
    ReleaseCallWorks = false;
    DetectMultitasker();
    EXPECT_EQ(Multitasker, c.expected);
    EXPECT_EQ(TimerMethod, kTimerDosClock);
    EXPECT_TRUE(ReleaseCallWorks);
  }
}

TEST_F(Multitask, EachEnvironmentReleasesInItsOwnWay) {
  Multitasker = kDesqview;
  ReleaseTimeSlice();
  Multitasker = kDoubleDos;
  ReleaseTimeSlice();
  EXPECT_EQ(Fake.calls, (std::vector<std::string>{"int15", "sti", "int21-EE01", "sti"}));
}

TEST_F(Multitask, GeneralReleaseFallsBackToDosIdleForGood) {
  for (std::uint8_t environment : {kPlainDos, kWindowsStandard, kWindowsEnhanced, kOs2}) {
    Fake = FakeEnvironment{};
    DetectMultitasker();
    // Set after detection, which would otherwise put plain DOS back.
    Multitasker = environment;
    Fake.generalAnswer = 0x80;
    ReleaseTimeSlice();
    ReleaseTimeSlice();
    ReleaseTimeSlice();
    // The first release tries the general call, gets 0x80 and goes on to int28; the next two go
    // straight to int28.
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"int2F-1680", "int28", "sti", "int28", "sti",
                                                    "int28", "sti"}))
        << static_cast<int>(environment);
    EXPECT_FALSE(ReleaseCallWorks);
  }
  // Detection makes the general call usable again, and with an answer of 0 each release uses it
  // and never reaches int28.
  Fake = FakeEnvironment{};
  DetectMultitasker();
  ReleaseTimeSlice();
  ReleaseTimeSlice();
  EXPECT_EQ(Fake.calls, (std::vector<std::string>{"int2F-1680", "sti", "int2F-1680", "sti"}));
}

// The clocks move one unit per reading, so each wait's releases count the
// units it waited after the fresh tick.
TEST_F(Multitask, DosClockCountsHundredthsAcrossTheSecond) {
  struct Case {
    std::int16_t ticks;
    std::uint8_t start;
    int releases;
  };
  // A tick is about 5.49 hundredths, so 9 ticks give 49 and 1 tick gives 5. Zero and negative
  // counts still release once.
  const Case cases[] = {
      {9, 0, 49},   // 9 ticks are 49 hundredths
      {9, 90, 49},  // across 99 -> 0
      {1, 0, 5},   {0, 0, 1}, {-3, 0, 1},
  };
  for (const Case& c : cases) {
    Fake = FakeEnvironment{};
    Fake.hundredths = c.start;
    TimerMethod = kTimerDosClock;
    WaitTicks(c.ticks);
    EXPECT_EQ(Releases(), c.releases) << c.ticks << " from " << static_cast<int>(c.start);
  }
}

TEST_F(Multitask, BiosServiceCountsTheWrapOfTheLowWordAsOneTick) {
  struct Case {
    std::int16_t ticks;
    std::uint16_t start;
    int releases;
  };
  // From 0xFFFD the fourth reading is already 0, while from 0xFFF0 nine ticks end before the wrap;
  // both must take nine releases.
  const Case cases[] = {{9, 0xFFF0, 9}, {9, 0xFFFD, 9}, {0, 7, 1}, {-1, 7, 1}};
  for (const Case& c : cases) {
    Fake = FakeEnvironment{};
    Fake.ticks = c.start;
    TimerMethod = kTimerBiosService;
    WaitTicks(c.ticks);
    EXPECT_EQ(Releases(), c.releases) << c.ticks;
    // The wrap alone must not move the date; only the midnight flag may.
    EXPECT_EQ(Fake.datesSet, 0);
  }
}

TEST_F(Multitask, BiosServiceMidnightAdvancesTheDateOnce) {
  TimerMethod = kTimerBiosService;
  Fake.midnightAtReading = 0;  // the very first reading reports it
  WaitTicks(3);
  // Only the first reading raises the flag, and 28 February 1995 becomes 1 March.
  EXPECT_EQ(Fake.datesSet, 1);
  EXPECT_EQ(Fake.month, 3);
  EXPECT_EQ(Fake.day, 1);
}

TEST_F(Multitask, TickCounterWaitsAcrossARestart) {
  struct Case {
    std::int16_t ticks;
    std::uint32_t restartAt;  // reading number at which the counter restarts from 0
    int releases;
  };
  // In the second case the counter falls from 1004 to 0 during the wait. An unsigned difference
  // from 1000 would then be 4294966296 and end the wait early, yet nine releases are expected.
  const Case cases[] = {{9, 0, 9}, {9, 6, 9}, {0, 0, 1}, {-5, 0, 1}};
  for (const Case& c : cases) {
    Fake = FakeEnvironment{};
    Fake.counter = 1000;
    Fake.counterRestartAtReading = c.restartAt;
    TimerMethod = kTimerTickCounter;
    WaitTicks(c.ticks);
    EXPECT_EQ(Releases(), c.releases) << c.ticks << " restart " << c.restartAt;
  }
}

TEST_F(Multitask, OtherTimerMethodsDoNotWait) {
  for (std::uint8_t method : {3, 4, 255}) {
    TimerMethod = method;
    WaitTicks(9);
  }
  // This also relies on detection in SetUp reading no clock.
  EXPECT_EQ(Fake.readings, 0);
  EXPECT_TRUE(Fake.calls.empty());
}

TEST_F(Multitask, AdvanceDateKeepsTheCalendar) {
  struct Case {
    int year, month, day;
    int nextYear, nextMonth, nextDay;
  };
  // Covers the end of February in a common and a leap year, the end of a year, a month of 30 days
  // and a plain day.
  const Case cases[] = {
      {1995, 2, 28, 1995, 3, 1},  {1996, 2, 28, 1996, 2, 29}, {1996, 2, 29, 1996, 3, 1},
      {1995, 12, 31, 1996, 1, 1}, {1995, 4, 30, 1995, 5, 1},  {1995, 7, 4, 1995, 7, 5},
  };
  for (const Case& c : cases) {
    Fake.year = c.year;
    Fake.month = c.month;
    Fake.day = c.day;
    AdvanceDate();
    // Packs the date into one number, 1996-02-29 as 19960229, so a single comparison covers all
    // three parts.
    EXPECT_EQ(Fake.year * 10000 + Fake.month * 100 + Fake.day,
              c.nextYear * 10000 + c.nextMonth * 100 + c.nextDay)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

}  // namespace
