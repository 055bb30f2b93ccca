#include "binkd/log_line.h"

#include <bit>
#include <cstring>

namespace binkd {

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

bool TwoDigits(std::string_view s, size_t at, int* value) {
  if (!Digit(s[at]) || !Digit(s[at + 1])) return false;
  *value = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}

int LevelOf(char c) {
  switch (c) {
    case '!': return 0;
    case '?': return 1;
    case '+': return 2;
    case '-': return 3;
    case ' ': return 4;
    default: return -1;
  }
}

// 1..12 for the English abbreviation binkd writes, 0 for anything else. The
// three letters are compared as one number: this runs for every line.
int MonthOf(const char* m) {
  const uint32_t key = static_cast<uint32_t>(static_cast<unsigned char>(m[0])) << 16 |
                       static_cast<uint32_t>(static_cast<unsigned char>(m[1])) << 8 |
                       static_cast<unsigned char>(m[2]);
  constexpr auto K = [](const char (&t)[4]) {
    return static_cast<uint32_t>(t[0]) << 16 | static_cast<uint32_t>(t[1]) << 8 | static_cast<uint32_t>(t[2]);
  };
  switch (key) {
    case K("Jan"): return 1;
    case K("Feb"): return 2;
    case K("Mar"): return 3;
    case K("Apr"): return 4;
    case K("May"): return 5;
    case K("Jun"): return 6;
    case K("Jul"): return 7;
    case K("Aug"): return 8;
    case K("Sep"): return 9;
    case K("Oct"): return 10;
    case K("Nov"): return 11;
    case K("Dec"): return 12;
    default: return 0;
  }
}

}  // namespace

bool ParseLogLine(std::string_view s, LogLine* out) {
  // "+ 24 Dec 22:12:37 [1] x": the shortest line with a one-digit PID is 22 bytes.
  if (s.size() < 21) return false;
  out->level = LevelOf(s[0]);
  if (out->level < 0 || s[1] != ' ' || s[4] != ' ' || s[8] != ' ' || s[11] != ':' || s[14] != ':' ||
      s[17] != ' ' || s[18] != '[') {
    return false;
  }
  if (!TwoDigits(s, 2, &out->day) || out->day < 1 || out->day > 31) return false;
  out->month = MonthOf(s.data() + 5);
  if (out->month == 0) return false;
  if (!TwoDigits(s, 9, &out->hour) || !TwoDigits(s, 12, &out->minute) || !TwoDigits(s, 15, &out->second) ||
      out->hour > 23 || out->minute > 59 || out->second > 60) {
    return false;
  }
  // The PID: at most ten digits, then "] ". Only its length is needed here.
  size_t i = 19;
  bool more = true;  // digits may follow where i stands
  if (s.size() >= 19 + 8) {
    // Eight bytes at once: this runs for every line, and PIDs differ in length.
    uint64_t w;
    std::memcpy(&w, s.data() + 19, 8);
    if constexpr (std::endian::native == std::endian::little) {
      const uint64_t x = w - 0x3030303030303030ull;  // each digit byte now 0..9
      const uint64_t other = ((x + 0x7676767676767676ull) | x) & 0x8080808080808080ull;
      more = other == 0;
      i += more ? 8 : static_cast<size_t>(std::countr_zero(other)) / 8;
    }
  }
  const size_t limit = s.size() < 29 ? s.size() : 29;
  while (more && i < limit && Digit(s[i])) ++i;
  if (i == 19 || i + 1 >= s.size() || s[i] != ']' || s[i + 1] != ' ') return false;
  out->pidDigits = s.substr(19, i - 19);
  out->text = s.substr(i + 2);
  return true;
}

uint32_t LogLine::Pid() const {
  uint64_t v = 0;
  for (char c : pidDigits) v = v * 10 + static_cast<uint64_t>(c - '0');
  return v > UINT32_MAX ? 0 : static_cast<uint32_t>(v);
}

}  // namespace binkd
