// One line of binkd's log: "M DD Mon HH:MM:SS [PID] text", M the level
// character ("!" 0, "?" 1, "+" 2, "-" 3, a blank for 4 and up). The line has
// no year and no time zone: the time is binkd's local time.
#pragma once
#include <cstdint>
#include <string_view>

namespace binkd {

struct LogLine {
  int level = 0;   // 0..4
  int day = 0;     // 1..31
  int month = 0;   // 1..12
  int hour = 0, minute = 0, second = 0;
  std::string_view pidDigits;  // one to ten digits, into the parsed line
  std::string_view text;       // after "] ", into the parsed line

  // The PID's value, worked out only for the lines that need it; 0 for one
  // beyond 32 bits.
  uint32_t Pid() const;
};

// Parses line (without its line end). False for anything else: an empty line,
// a line of another program, junk. *out is only meaningful on true.
bool ParseLogLine(std::string_view line, LogLine* out);

// ParseLogLine for the lines of one log in turn. binkd writes many lines in
// the same second: a line whose date and time are the same bytes as those of
// the last line accepted takes their values without checking them again.
class LogLineParser {
 public:
  bool Parse(std::string_view line, LogLine* out);

 private:
  // The last accepted date and time as read (" DD Mon " and "HH:MM:SS", the
  // first byte lowest) and their values; at first a valid head of 1 January.
  uint64_t date_ = 0x206E614A20313020ull;  // " 01 Jan "
  uint64_t time_ = 0x30303A30303A3030ull;  // "00:00:00"
  int day_ = 1, month_ = 1, hour_ = 0, minute_ = 0, second_ = 0;
};

}  // namespace binkd
