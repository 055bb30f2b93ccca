// The ten call counters that kivo keeps per day, week and month, in their fixed
// order. The same order is used on disk (ten little-endian int16, 20 bytes), by
// the report macros and by the editor's statistics page. All arithmetic on them
// is 16-bit signed and wraps around without a check.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace stats {

enum CounterIndex : size_t {
  kInboundCalls = 0,
  kOutboundCalls,
  kHumanCallers,
  kFilesIn,
  kFilesOut,
  kGoodConnects,
  kBadConnects,
  kRequests,
  kKilobytesIn,   // units of 1000 bytes
  kKilobytesOut,
  kCounterCount
};

constexpr size_t kStatCountersSize = 20;

struct StatCounters {
  std::array<int16_t, kCounterCount> values{};

  int16_t& operator[](size_t i) { return values[i]; }
  int16_t operator[](size_t i) const { return values[i]; }
  bool operator==(const StatCounters&) const = default;

  // Element-wise sum, wrapping at 16 bits.
  void Add(const StatCounters& other);
  void Clear() { values.fill(0); }

  // 20 bytes at p.
  static StatCounters Read(const uint8_t* p);
  void Write(uint8_t* p) const;
};

// Signed decimal text of a counter: no leading zeros or blanks, "-" for negatives.
std::string CounterText(int16_t value);

}  // namespace stats
