// The texts that one run of kivo forms from the call data and the clock: peer
// names and addresses, counter texts, and the date, time and weekday of the run.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "stats/last_call_record.h"
#include "stats/stat_counters.h"

namespace stats {

constexpr const char* kVersionText = "1.0b";

struct PeerTexts {
  std::string name;
  std::string location;
  std::string zone, net, node, point;
  std::string address;  // zone:net/node, and .point when the point is not 0
};
PeerTexts PeerTextsOf(const CallPeer& peer);

// The ten counters as signed decimal texts, in counter order.
std::array<std::string, kCounterCount> CounterTexts(const StatCounters& counters);

// "YYYY-MM-DD" and "HH:MM" (no seconds).
std::string DateTextOf(const platform::LocalDateTime& t);
std::string TimeTextOf(const platform::LocalDateTime& t);

// The weekday (0 Sunday .. 6 Saturday) by name when language is exactly
// "ENGLISH" or "SWEDISH" (code page 437 bytes), else the bare digit.
std::string WeekdayText(int weekday, std::string_view language);

}  // namespace stats
