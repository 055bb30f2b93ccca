#include "binkd/log_line.h"

#include <bit>
#include <cstring>

namespace binkd {

namespace {

// Eight bytes of the line as one number, the first byte lowest, on any machine.
uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// Nonzero when a byte of x is 10 or more; the lowest byte that is has its high
// bit set. (A byte of 0x8A or more carries into the one above it, but is
// itself marked.)
constexpr uint64_t NotBelowTen(uint64_t x) { return ((x + 0x76 * kOnes) | x) & kHighs; }

// The byte at index i of w (the first byte lowest).
constexpr int Byte(uint64_t w, int i) { return static_cast<int>((w >> (8 * i)) & 0xFF); }

// The level of each level character, -1 for any other byte.
constexpr auto kLevels = [] {
  struct Table {
    signed char of[256];
  } t{};
  for (signed char& v : t.of) v = -1;
  t.of[static_cast<unsigned char>('!')] = 0;
  t.of[static_cast<unsigned char>('?')] = 1;
  t.of[static_cast<unsigned char>('+')] = 2;
  t.of[static_cast<unsigned char>('-')] = 3;
  t.of[static_cast<unsigned char>(' ')] = 4;
  return t;
}();

// The month's three letters as a number, the first letter lowest.
constexpr uint32_t MonthKey(const char* m) {
  return static_cast<uint32_t>(static_cast<unsigned char>(m[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(m[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(m[2])) << 16;
}

// The twelve abbreviations binkd writes fall on twelve different slots of
// (key * kMonthMultiplier) >> 28: one multiplication and one compare find the
// month of a line, whichever it is.
constexpr uint32_t kMonthMultiplier = 26596;
constexpr unsigned MonthSlot(uint32_t key) { return (key * kMonthMultiplier) >> 28; }

constexpr auto kMonths = [] {
  struct Table {
    uint32_t key[16];
    signed char month[16];
  } t{};
  constexpr const char* kNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m) {
    const uint32_t key = MonthKey(kNames[m]);
    t.key[MonthSlot(key)] = key;
    t.month[MonthSlot(key)] = static_cast<signed char>(m + 1);
  }
  return t;
}();

// 1..12 for the English abbreviation binkd writes, 0 for anything else.
int MonthOf(uint32_t key) {
  const unsigned slot = MonthSlot(key);
  return kMonths.key[slot] == key ? kMonths.month[slot] : 0;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ParseLogLine(std::string_view line, LogLine* out) {
  LogLineParser parser;
  return parser.Parse(line, out);
}

bool LogLineParser::Parse(std::string_view s, LogLine* out) {
  // "+ 24 Dec 22:12:37 [1] x": the shortest line with a one-digit PID is 22 bytes.
  if (s.size() < 21) return false;
  const char* p = s.data();
  out->level = kLevels.of[static_cast<unsigned char>(p[0])];
  if ((out->level < 0) | (p[17] != ' ') | (p[18] != '[')) return false;
  // The rest of the head is fixed: " DD Mon " and "HH:MM:SS" are read as two
  // numbers of eight bytes; this runs for every line.
  const uint64_t rawDate = Load8(p + 1);
  const uint64_t rawTime = Load8(p + 9);
  if (rawDate != date_ || rawTime != time_) {
    const uint64_t date = rawDate ^ (0x30 * kOnes);  // digits become 0..9
    const uint64_t time = rawTime ^ (0x30 * kOnes);
    // " DD Mon ": blanks (0x20 ^ 0x30 = 0x10) at 0, 3 and 7, digits at 1 and 2.
    constexpr uint64_t kDateBlanks = 0xFF000000FF0000FFull;
    constexpr uint64_t kDateDigits = 0x0000000000FFFF00ull;
    // "HH:MM:SS": colons (0x3A ^ 0x30 = 0x0A) at 2 and 5.
    constexpr uint64_t kTimeColons = 0x0000FF0000FF0000ull;
    if ((date & kDateBlanks) != 0x10 * (kDateBlanks & kOnes) || (time & kTimeColons) != 0x0A * (kTimeColons & kOnes) ||
        (NotBelowTen(date & kDateDigits) | NotBelowTen(time & ~kTimeColons)) != 0) {
      return false;
    }
    const int day = Byte(date, 1) * 10 + Byte(date, 2);
    const int month = MonthOf(MonthKey(p + 5));
    const int hour = Byte(time, 0) * 10 + Byte(time, 1);
    const int minute = Byte(time, 3) * 10 + Byte(time, 4);
    const int second = Byte(time, 6) * 10 + Byte(time, 7);
    if ((day < 1) | (day > 31) | (month == 0) | (hour > 23) | (minute > 59) | (second > 60)) return false;
    date_ = rawDate;
    time_ = rawTime;
    day_ = day;
    month_ = month;
    hour_ = hour;
    minute_ = minute;
    second_ = second;
  }
  out->day = day_;
  out->month = month_;
  out->hour = hour_;
  out->minute = minute_;
  out->second = second_;
  // The PID: one to ten digits, then "] ". Only its length is needed here.
  size_t i = 19;
  bool more = true;  // digits may follow where i stands
  if (s.size() >= 19 + 8) {
    // Eight bytes at once: PIDs differ in length.
    const uint64_t other = NotBelowTen(Load8(p + 19) ^ (0x30 * kOnes));
    more = other == 0;
    i += more ? 8 : static_cast<size_t>(std::countr_zero(other)) / 8;
  }
  const size_t limit = s.size() < 29 ? s.size() : 29;
  while (more && i < limit && Digit(p[i])) ++i;
  if (i == 19 || i + 1 >= s.size() || p[i] != ']' || p[i + 1] != ' ') return false;
  out->pidDigits = std::string_view(p + 19, i - 19);
  out->text = std::string_view(p + i + 2, s.size() - i - 2);
  return true;
}

uint32_t LogLine::Pid() const {
  uint64_t v = 0;
  for (char c : pidDigits) v = v * 10 + static_cast<uint64_t>(c - '0');
  return v > UINT32_MAX ? 0 : static_cast<uint32_t>(v);
}

}  // namespace binkd
