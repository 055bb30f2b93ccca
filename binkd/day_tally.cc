/*
 * Narrows a day's 64-bit counts to the record's smaller fields, clamping so that 40000 calls
 * become 32767 and do not wrap to a negative number.
 */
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

}  // namespace binkd
