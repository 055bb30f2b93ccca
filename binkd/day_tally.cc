#include "binkd/day_tally.h"

#include <algorithm>

namespace binkd {

stats::DayCounters DayTally::ToDayCounters() const {
  stats::DayCounters d;
  for (size_t i = 0; i < d.calls.size(); ++i) {
    d.calls[i] = static_cast<int16_t>(std::clamp<int64_t>(counts[i], 0, 32767));
  }
  d.bytesIn = static_cast<int32_t>(std::clamp<int64_t>(counts[stats::kKilobytesIn], 0, 2147483647));
  d.bytesOut = static_cast<int32_t>(std::clamp<int64_t>(counts[stats::kKilobytesOut], 0, 2147483647));
  return d;
}

namespace {

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace

CalendarDay DayBefore(CalendarDay d) {
  if (d.day > 1) return {d.year, d.month, d.day - 1};
  if (d.month > 1) return {d.year, d.month - 1, DaysInMonth(d.year, d.month - 1)};
  return {d.year - 1, 12, 31};
}

int64_t DayNumber(CalendarDay d) {
  const int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  const int64_t dayOfYear = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace binkd
