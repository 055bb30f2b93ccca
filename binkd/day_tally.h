// The ten call counters of one day as counted from binkd's log, in the order
// of kivo's counters (stats::CounterIndex), without limits: the two byte
// counters hold bytes, not thousands. DayCounters() gives the form lastcall.fd
// stores.
#pragma once
#include <array>
#include <cstdint>

#include "stats/calendar_day.h"
#include "stats/last_call_record.h"
#include "stats/stat_counters.h"

namespace binkd {

// The days of binkd's log are the calendar days of the history.
using stats::CalendarDay;

struct DayTally {
  CalendarDay date;
  std::array<int64_t, stats::kCounterCount> counts{};  // kKilobytesIn/Out hold bytes

  // The eight call counters cut to 32767, the bytes to 2147483647.
  stats::DayCounters ToDayCounters() const;
};

}  // namespace binkd
