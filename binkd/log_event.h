// What a line of binkd's log says, from the first words of its text: the few
// kinds of line that the counting looks at, and kNone for all the others, which
// are most lines. It runs for every line, so it is written out here to be
// inlined where the lines are read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "binkd/text_words.h"

namespace binkd {

enum class LogEvent {
  kNone,
  kCall,        // "call to ADDR"
  kOutgoing,    // "outgoing session with ..."
  kIncoming,    // "incoming session with ..."
  kSys,         // "SYS ..."
  kLoc,         // "LOC ..."
  kAddr,        // "addr: ADDR"
  kTransfer,    // "rcvd: ..." or "sent: ..."
  kManagerEnd,  // "rc(PID)=N" or "process PID exited by signal N"
  kDone,        // "done (...)"
};

namespace log_event_internal {

struct Word {
  std::string_view start;
  LogEvent event;
  uint64_t head;  // the first eight bytes of start (zeros beyond it)
  uint64_t mask;  // the bytes of head that start has
};

constexpr Word MakeWord(std::string_view start, LogEvent event) {
  const size_t n = start.size() < 8 ? start.size() : 8;
  return {start, event, PackEight(start.data(), n), n == 8 ? ~0ull : (1ull << (8 * n)) - 1};
}

inline constexpr Word kWords[] = {
    MakeWord("call to ", LogEvent::kCall),
    MakeWord("outgoing session with ", LogEvent::kOutgoing),
    MakeWord("incoming session with ", LogEvent::kIncoming),
    MakeWord("SYS ", LogEvent::kSys),
    MakeWord("LOC ", LogEvent::kLoc),
    MakeWord("addr: ", LogEvent::kAddr),
    MakeWord("rcvd: ", LogEvent::kTransfer),
    MakeWord("sent: ", LogEvent::kTransfer),
    MakeWord("rc(", LogEvent::kManagerEnd),
    MakeWord("process ", LogEvent::kManagerEnd),
    MakeWord("done (", LogEvent::kDone),
};

// The first three letters of the eleven words fall on eleven different slots
// of (letters * kMultiplier) >> 28: one multiplication and one compare turn
// most lines away.
constexpr uint32_t kMultiplier = 5008;
constexpr unsigned Slot(uint32_t letters) { return (letters * kMultiplier) >> 28; }

struct Slots {
  uint32_t letters[16];
  const Word* word[16];
};

inline constexpr Slots kSlots = [] {
  Slots t{};
  for (uint32_t& l : t.letters) l = ~0u;  // no three letters
  for (const Word& w : kWords) {
    const unsigned slot = Slot(LoadThree(w.start.data()));
    if (t.word[slot] != nullptr) throw "two words on one slot";  // stops the build
    t.letters[slot] = LoadThree(w.start.data());
    t.word[slot] = &w;
  }
  return t;
}();

}  // namespace log_event_internal

// The kind of line whose text (after "] ") is text.
inline LogEvent ClassifyLogText(std::string_view text) {
  using namespace log_event_internal;
  if (text.size() < 3) return LogEvent::kNone;
  const uint32_t letters = LoadThree(text.data());
  const unsigned slot = Slot(letters);
  if (kSlots.letters[slot] != letters) return LogEvent::kNone;
  const Word& w = *kSlots.word[slot];
  if (text.size() < w.start.size()) return LogEvent::kNone;
  if (text.size() >= 8) {
    if ((LoadEight(text.data()) & w.mask) != w.head) return LogEvent::kNone;
    if (w.start.size() > 8 && std::memcmp(text.data() + 8, w.start.data() + 8, w.start.size() - 8) != 0) {
      return LogEvent::kNone;
    }
  } else if (text.substr(0, w.start.size()) != w.start) {
    return LogEvent::kNone;
  }
  if (w.start[0] == 'p' && text.find(" exited by signal ") == std::string_view::npos) return LogEvent::kNone;
  return w.event;
}

}  // namespace binkd
