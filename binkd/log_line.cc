#include "binkd/log_line.h"

#include <bit>

#include "binkd/text_words.h"

namespace binkd {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// Nonzero when a byte of x is 10 or more; the lowest byte that is has its high
// bit set. (A byte of 0x8A or more carries into the one above it, but is
// itself marked.)
constexpr uint64_t NotBelowTen(uint64_t x) { return ((x + 0x76 * kOnes) | x) & kHighs; }

// The byte at index i of w (the first byte lowest).
constexpr int Byte(uint64_t w, int i) { return static_cast<int>((w >> (8 * i)) & 0xFF); }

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
  for (uint32_t& k : t.key) k = ~0u;  // no three letters
  for (int m = 0; m < 12; ++m) {
    const uint32_t key = LoadThree(kNames[m]);
    if (t.month[MonthSlot(key)] != 0) throw "two months on one slot";  // stops the build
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
  const char* text = Head(s.data(), s.size(), out);
  if (text == nullptr) return false;
  out->text = std::string_view(text, static_cast<size_t>(s.data() + s.size() - text));
  return true;
}

const char* LogLineParser::CheckHead(const char* p, size_t n, LogLine* out) {
  // "+ 24 Dec 22:12:37 [1] x": the shortest line with a one-digit PID is 22 bytes.
  if (n < 21) return nullptr;
  out->level = LevelOf(p[0]);
  if (out->level < 0) return nullptr;
  // The rest of the head is fixed: " DD Mon " and "HH:MM:SS" are read as two
  // numbers of eight bytes.
  const uint64_t rawDate = LoadEight(p + 1);
  const uint64_t rawTime = LoadEight(p + 9);
  if (p[17] != ' ' || p[18] != '[') return nullptr;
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
      return nullptr;
    }
    const int day = Byte(date, 1) * 10 + Byte(date, 2);
    const int month = MonthOf(LoadThree(p + 5));
    const int hour = Byte(time, 0) * 10 + Byte(time, 1);
    const int minute = Byte(time, 3) * 10 + Byte(time, 4);
    const int second = Byte(time, 6) * 10 + Byte(time, 7);
    if ((day < 1) | (day > 31) | (month == 0) | (hour > 23) | (minute > 59) | (second > 60)) return nullptr;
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
  // The PID: one to ten digits, then "] ". PIDs differ in length: their first
  // eight bytes are looked at as one number.
  size_t i = 19;
  uint64_t digits = 0;  // the first eight bytes, digits as 0..9, when read
  bool more = true;     // digits may follow where i stands
  if (n >= 19 + 8) {
    digits = LoadEight(p + 19) ^ (0x30 * kOnes);
    const uint64_t other = NotBelowTen(digits);
    more = other == 0;
    i += more ? 8 : static_cast<size_t>(std::countr_zero(other)) / 8;
  }
  const size_t limit = n < 29 ? n : 29;
  while (more && i < limit && Digit(p[i])) ++i;
  if (i == 19 || i + 1 >= n || p[i] != ']' || p[i + 1] != ' ') return nullptr;
  const size_t length = i - 19;
  if (length <= 8 && n >= 19 + 8) {
    // Up to eight digits, the first lowest: the ones beyond the PID shifted
    // out, then pairs, fours and eights of them added up.
    uint64_t v = digits << (8 * (8 - length));
    v = ((v & 0x0F0F0F0F0F0F0F0Full) * (10 * 256 + 1)) >> 8;
    v = ((v & 0x00FF00FF00FF00FFull) * (100 * 65536 + 1)) >> 16;
    v = ((v & 0x0000FFFF0000FFFFull) * (10000 * 4294967296ull + 1)) >> 32;
    out->pid = static_cast<uint32_t>(v);
  } else {
    uint64_t v = 0;
    for (size_t k = 19; k < i; ++k) v = v * 10 + static_cast<uint64_t>(p[k] - '0');
    out->pid = v > UINT32_MAX ? 0 : static_cast<uint32_t>(v);
  }
  if (n >= kKnownBytes) {
    // " [", the digits and "] ": at most fourteen bytes from offset 17.
    const size_t bytes = length + 4;
    pidMask_[0] = bytes >= 8 ? ~0ull : (1ull << (8 * bytes)) - 1;
    pidMask_[1] = bytes <= 8 ? 0 : (1ull << (8 * (bytes - 8))) - 1;
    pidHead_[0] = LoadEight(p + 17) & pidMask_[0];
    pidHead_[1] = LoadEight(p + 25) & pidMask_[1];
    pid_ = out->pid;
    textAt_ = i + 2;
  }
  return p + i + 2;
}

}  // namespace binkd
