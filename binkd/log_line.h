// One line of binkd's log: "M DD Mon HH:MM:SS [PID] text", M the level
// character ("!" 0, "?" 1, "+" 2, "-" 3, a blank for 4 and up). The line has
// no year and no time zone: the time is binkd's local time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "binkd/text_words.h"

namespace binkd {

struct LogLine {
  int level = 0;   // 0..4
  int day = 0;     // 1..31
  int month = 0;   // 1..12
  int hour = 0, minute = 0, second = 0;
  uint32_t pid = 0;        // one to ten digits; 0 for a PID beyond 32 bits
  std::string_view text;   // after "] ", into the parsed line
};

// Parses line (without its line end). False for anything else: an empty line,
// a line of another program, junk. *out is only meaningful on true.
bool ParseLogLine(std::string_view line, LogLine* out);

// ParseLogLine for the lines of one log in turn. binkd writes many lines in
// the same second, and a session many lines one after another: a line whose
// date and time, or whose "[PID] ", are the same bytes as those of a line
// accepted before takes their values without looking at them again.
class LogLineParser {
 public:
  bool Parse(std::string_view line, LogLine* out);

  // The head alone, read from p where n bytes can be read: the line is what
  // comes before the first "\n" or "\r" at or after p, or all n bytes. Returns
  // where the text begins (no "\n" comes before it), or null for a line that
  // is not binkd's. Every field of *out but text is set on success. The reader
  // finds the line's end only after this, from the text on.
  const char* Head(const char* p, size_t n, LogLine* out) {
    // The head of the lines before, whole: no byte of it needs a look.
    if (n >= kKnownBytes) {
      const int level = LevelOf(p[0]);
      if (level >= 0 &&
          ((LoadEight(p + 1) ^ date_) | (LoadEight(p + 9) ^ time_) | ((LoadEight(p + 17) & pidMask_[0]) ^ pidHead_[0]) |
           ((LoadEight(p + 25) & pidMask_[1]) ^ pidHead_[1])) == 0) {
        out->level = level;
        out->day = day_;
        out->month = month_;
        out->hour = hour_;
        out->minute = minute_;
        out->second = second_;
        out->pid = pid_;
        return p + textAt_;
      }
    }
    return CheckHead(p, n, out);
  }

  // 0..4 for a level character, -1 for any other byte.
  static int LevelOf(char c) { return kLevels.of[static_cast<unsigned char>(c)]; }

 private:
  static constexpr struct Levels {
    signed char of[256];
  } kLevels = [] {
    Levels t{};
    for (signed char& v : t.of) v = -1;
    t.of[static_cast<unsigned char>('!')] = 0;
    t.of[static_cast<unsigned char>('?')] = 1;
    t.of[static_cast<unsigned char>('+')] = 2;
    t.of[static_cast<unsigned char>('-')] = 3;
    t.of[static_cast<unsigned char>(' ')] = 4;
    return t;
  }();
  // The bytes the compare with the lines before reads: up to offset 33.
  static constexpr size_t kKnownBytes = 17 + 16;

  // Head for a line that is not the same as the ones before: every byte checked.
  const char* CheckHead(const char* p, size_t n, LogLine* out);

  // Both start as the head of "  01 Jan 00:00:00 [1] ", so that they always
  // hold bytes that were checked and their values.
  // The last date and time checked, as read (" DD Mon " and "HH:MM:SS", the
  // first byte lowest), and their values.
  uint64_t date_ = 0x206E614A20313020ull;  // " 01 Jan "
  uint64_t time_ = 0x30303A30303A3030ull;  // "00:00:00"
  int day_ = 1, month_ = 1, hour_ = 0, minute_ = 0, second_ = 0;
  // The last " [PID] " checked: its bytes from offset 17 in two words of
  // eight, the masks that cover it, the PID and where the text begins.
  uint64_t pidHead_[2] = {0x205D315B20ull, 0};  // " [1] "
  uint64_t pidMask_[2] = {0xFFFFFFFFFFull, 0};
  uint32_t pid_ = 1;
  size_t textAt_ = 22;
};

}  // namespace binkd
