/*
 * Converts calendar days to a serial count and back by pure arithmetic, and reads and writes their
 * texts. Stepping back a day and finding the weekday both go through the serial number, so month
 * ends and leap years need no handling there.
 */
#include "stats/calendar_day.h"

namespace stats {
namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::string Padded(int n, size_t width) {
  std::string s = std::to_string(n);
  while (s.size() < width) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

// The civil-from-days and days-from-civil steps over 400-year eras.
int64_t SerialOf(const CalendarDay& d) {
  // Years are counted from March, which puts the leap day last. For 1970-01-01, y is 1969, era 4,
  // doy 306 and doe 135080, and the result is 0.
  const int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  // Division truncates toward zero, so negative years are shifted first to round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (d.month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CalendarDay DayOfSerial(int64_t serial) {
  const int64_t z = serial + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days gathered so far, so that dividing by 365 gives the year within the
  // era.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  CalendarDay d;
  d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

CalendarDay DayBefore(const CalendarDay& d) { return DayOfSerial(SerialOf(d) - 1); }

int WeekdayOf(const CalendarDay& d) {
  const int64_t s = SerialOf(d);  // 1970-01-01 was a Thursday
  // Adding 7 lifts the negative remainders of days before 1970: serial -1 gives 3, a Wednesday.
  return static_cast<int>(((s % 7) + 7 + 4) % 7);
}

std::string DayText(const CalendarDay& d) {
  return Padded(d.year, 4) + "-" + Padded(d.month, 2) + "-" + Padded(d.day, 2);
}

std::string MonthDayText(const CalendarDay& d) { return Padded(d.month, 2) + "-" + Padded(d.day, 2); }

std::optional<CalendarDay> ParseDayText(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto number = [&](size_t from, size_t n, int* out) {
    int v = 0;
    for (size_t i = from; i < from + n; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      v = v * 10 + (t[i] - '0');
    }
    *out = v;
    return true;
  };
  CalendarDay d;
  if (!number(0, 4, &d.year) || !number(5, 2, &d.month) || !number(8, 2, &d.day)) return std::nullopt;
  // The month is checked first because DaysInMonth uses it as an index.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return std::nullopt;
  return d;
}

}  // namespace stats
