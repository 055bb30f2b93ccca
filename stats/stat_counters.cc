/*
 * Adds counters, converts them to and from their bytes on disk, and formats them; Read and Write
 * use the same offsets, so one undoes the other.
 */
#include "stats/stat_counters.h"

#include "msgbase/text_date.h"

namespace stats {

// Ten counters of 2 bytes make 20. A counter added without changing the size stops the build.
static_assert(kCounterCount * 2 == kStatCountersSize);

// 32767 plus 1 becomes -32768.
void StatCounters::Add(const StatCounters& other) {
  for (size_t i = 0; i < kCounterCount; ++i) {
    // Unsigned addition, then back to int16: the wrap of the old 16-bit program.
    values[i] = static_cast<int16_t>(static_cast<uint16_t>(values[i]) +
                                     static_cast<uint16_t>(other.values[i]));
  }
}

StatCounters StatCounters::Read(const uint8_t* p) {
  StatCounters c;
  // Counter i lies at byte 2 * i, so counter 3 takes bytes 6 and 7.
  for (size_t i = 0; i < kCounterCount; ++i) c.values[i] = msgbase::GetI16(p + 2 * i);
  return c;
}

void StatCounters::Write(uint8_t* p) const {
  for (size_t i = 0; i < kCounterCount; ++i) msgbase::PutI16(p + 2 * i, values[i]);
}

std::string CounterText(int16_t value) { return std::to_string(static_cast<int>(value)); }

}  // namespace stats
