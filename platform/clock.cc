/*
 * Gives the local time and a blocking pause, each of which first looks for a replacement function.
 * The replacements live in function-local statics that the setters assign through a reference and
 * that stay in force until set again. An empty function counts as none and leads back to the
 * system call.
 */
#include "platform/clock.h"

#include <ctime>
#include <time.h>

namespace platform {
namespace {

std::function<LocalDateTime()>& TestClock() {
  static std::function<LocalDateTime()> clock;
  return clock;
}

std::function<void(unsigned)>& TestSleeper() {
  static std::function<void(unsigned)> sleeper;
  return sleeper;
}

// Day of the week for a Gregorian date, 0 Sunday (Sakamoto's method).
int Weekday(int y, int m, int d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as the end of the previous year, which puts the leap day last. For
  // 29 February 2024: (2023 + 505 - 20 + 5 + 3 + 29) % 7 = 4, a Thursday.
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[(m - 1) % 12] + d) % 7;
}

}  // namespace

LocalDateTime Now() {
  if (TestClock()) return TestClock()();
  time_t now = ::time(nullptr);
  struct tm tm_local;
  ::localtime_r(&now, &tm_local);
  LocalDateTime t;
  t.year = tm_local.tm_year + 1900;
  t.month = tm_local.tm_mon + 1;
  t.day = tm_local.tm_mday;
  t.weekday = tm_local.tm_wday;
  t.hour = tm_local.tm_hour;
  t.minute = tm_local.tm_min;
  t.second = tm_local.tm_sec > 59 ? 59 : tm_local.tm_sec;  // a leap second reads as :59
  return t;
}

void SetClockForTesting(std::function<LocalDateTime()> clock) { TestClock() = std::move(clock); }

LocalDateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second) {
  LocalDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  // The check keeps month 0 from giving a negative table index.
  t.weekday = (month >= 1 && month <= 12) ? Weekday(year, month, day) : 0;
  return t;
}

void SleepMilliseconds(unsigned ms) {
  if (TestSleeper()) {
    TestSleeper()(ms);
    return;
  }
  struct timespec ts;
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  // An interrupted nanosleep stores the time left in ts, so the loop waits only for the rest.
  while (::nanosleep(&ts, &ts) != 0) {
  }
}

void SetSleepForTesting(std::function<void(unsigned)> sleeper) { TestSleeper() = std::move(sleeper); }

}  // namespace platform
