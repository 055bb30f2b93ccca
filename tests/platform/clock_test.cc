/*
 * Checks that the clock and the sleep call can be replaced by test functions, and that weekdays
 * are worked out from the date. The hooks outlive a test, so each test that sets one clears it
 * again.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, TestClockReplacesTheRealOneUntilCleared) {
  platform::SetClockForTesting([] { return platform::MakeDateTime(1995, 3, 7, 9, 5, 3); });
  platform::LocalDateTime t = platform::Now();
  EXPECT_EQ(t.year, 1995);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 7);
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.minute, 5);
  EXPECT_EQ(t.second, 3);
  EXPECT_EQ(t.weekday, 2);  // a Tuesday
  platform::SetClockForTesting(nullptr);
  EXPECT_GE(platform::Now().year, 2020);
}

TEST(Clock, WeekdaysOfKnownDates) {
  // Weekday 1 is Monday and 6 is Saturday.
  struct Case { int y, m, d, weekday; } cases[] = {
      {2026, 12, 22, 2}, {2000, 1, 1, 6}, {2024, 2, 29, 4}, {2023, 5, 1, 1}, {1980, 1, 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::MakeDateTime(c.y, c.m, c.d, 0, 0, 0).weekday, c.weekday)
        << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(Clock, SleepGoesThroughTheTestHook) {
  unsigned total = 0;
  platform::SetSleepForTesting([&](unsigned ms) { total += ms; });
  platform::SleepMilliseconds(100);
  platform::SleepMilliseconds(50);
  // The hook refers to the local total, so it must be gone before the test returns.
  platform::SetSleepForTesting(nullptr);
  EXPECT_EQ(total, 150u);
}

}  // namespace
