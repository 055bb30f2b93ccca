// A day of the calendar (proleptic Gregorian), as the history and its charts
// count them: a date text YYYY-MM-DD, a serial day number for stepping and
// comparing, and the day of the week.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stats {

struct CalendarDay {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31

  bool operator==(const CalendarDay&) const = default;
  auto operator<=>(const CalendarDay&) const = default;  // by year, month, day
};

// Days since 1970-01-01 (negative before it).
int64_t SerialOf(const CalendarDay& d);
CalendarDay DayOfSerial(int64_t serial);
// The day before d.
CalendarDay DayBefore(const CalendarDay& d);

// 0 Sunday .. 6 Saturday.
int WeekdayOf(const CalendarDay& d);

// "YYYY-MM-DD", and "MM-DD".
std::string DayText(const CalendarDay& d);
std::string MonthDayText(const CalendarDay& d);

// Exactly "YYYY-MM-DD" naming a real day (2026-02-29 is none); anything else: nothing.
std::optional<CalendarDay> ParseDayText(std::string_view text);

}  // namespace stats
