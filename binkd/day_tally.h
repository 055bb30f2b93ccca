// The ten call counters of one day as counted from binkd's log, in the order
// of kivo's counters (stats::CounterIndex), without limits: the two byte
// counters hold bytes, not thousands. DayCounters() gives the form lastcall.fd
// stores.
#pragma once
#include <array>
#include <cstdint>

#include "stats/last_call_record.h"
#include "stats/stat_counters.h"

namespace binkd {

struct CalendarDay {
  int year = 0, month = 0, day = 0;
  bool operator==(const CalendarDay&) const = default;
  auto operator<=>(const CalendarDay&) const = default;
};

struct DayTally {
  CalendarDay date;
  std::array<int64_t, stats::kCounterCount> counts{};  // kKilobytesIn/Out hold bytes

  // The eight call counters cut to 32767, the bytes to 2147483647.
  stats::DayCounters ToDayCounters() const;
};

// The day before and the day after, by the Gregorian calendar.
CalendarDay DayBefore(CalendarDay d);

// Days since 1970-01-01 by the Gregorian calendar (negative before it); a day
// past its month's end counts on into the next month.
int64_t DayNumber(CalendarDay d);

}  // namespace binkd
