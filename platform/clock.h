// The local clock and the pause between two attempts, both behind seams that
// tests can set.
#pragma once
#include <functional>

namespace platform {

struct LocalDateTime {
  int year = 1980;   // four digits
  int month = 1;     // 1..12
  int day = 1;       // 1..31
  int weekday = 0;   // 0 Sunday .. 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The local date and time (localtime_r), or the test clock when one is set.
LocalDateTime Now();

// Replaces the clock for tests; an empty function restores the real one.
void SetClockForTesting(std::function<LocalDateTime()> clock);

// A clock for tests that always answers the given moment; weekday is computed.
LocalDateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second);

// Waits ms milliseconds, or calls the test hook instead when one is set.
void SleepMilliseconds(unsigned ms);
void SetSleepForTesting(std::function<void(unsigned)> sleeper);

}  // namespace platform
