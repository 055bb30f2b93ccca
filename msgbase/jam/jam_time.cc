/*
 * Converts between calendar fields and a 32-bit stamp by way of a Julian day number. The six-field
 * JamTimeFrom does the arithmetic for the other overload and for JamTimeNow. JamTimeToDate splits
 * a stamp into whole days and the seconds left over, then works the day number back into a date.
 */
#include "msgbase/jam/jam_time.h"

namespace msgbase {

namespace {
constexpr int64_t kUnixEpochDay = 2440588;  // Julian day number of 1 January 1970
constexpr uint32_t kSecondsPerDay = 86400;
}  // namespace

uint32_t JamTimeFrom(uint16_t year, uint16_t month, uint16_t day, uint16_t hour,
                     uint16_t minute, uint16_t second) {
  int64_t y = year;
  int64_t m = month;
  // January and February count as months 13 and 14 of the year before, which puts the leap day
  // last: 1 January 1970 becomes month 13 of 1969 and gives 2440588, so 0 days.
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  // Integer division truncates toward zero, as the day formula is defined.
  const int64_t day_number = (146097 * (y / 100)) / 4 + (1461 * (y % 100)) / 4 +
                             (153 * m - 457) / 5 + day + 1721119;
  const uint32_t days = static_cast<uint32_t>(day_number - kUnixEpochDay);
  return days * kSecondsPerDay + static_cast<uint32_t>(hour) * 3600u +
         static_cast<uint32_t>(minute) * 60u + second;
}

uint32_t JamTimeFrom(const BrokenDateTime& t) {
  return JamTimeFrom(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

BrokenDateTime JamTimeToDate(uint32_t seconds) {
  const int64_t jdn = seconds / kSecondsPerDay + kUnixEpochDay;
  const uint32_t rest = seconds % kSecondsPerDay;
  // Gregorian calendar date of a Julian day number.
  int64_t l = jdn + 68569;
  const int64_t n = (4 * l) / 146097;
  l -= (146097 * n + 3) / 4;
  const int64_t i = (4000 * (l + 1)) / 1461001;
  l = l - (1461 * i) / 4 + 31;
  const int64_t j = (80 * l) / 2447;
  const int64_t d = l - (2447 * j) / 80;
  // j counts months from March as 1; 11 and 12 make l 1, giving January or February of the next
  // year.
  l = j / 11;
  const int64_t m = j + 2 - 12 * l;
  const int64_t y = 100 * (n - 49) + i + l;
  BrokenDateTime t;
  t.year = static_cast<uint16_t>(y);
  t.month = static_cast<uint16_t>(m);
  t.day = static_cast<uint16_t>(d);
  t.hour = static_cast<uint16_t>(rest / 3600);
  t.minute = static_cast<uint16_t>((rest % 3600) / 60);
  t.second = static_cast<uint16_t>(rest % 60);
  return t;
}

uint32_t JamTimeNow() { return JamTimeFrom(UnpackDateTime(NowPacked())); }

}  // namespace msgbase
