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

}  // namespace binkd
