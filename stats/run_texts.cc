/*
 * Turns the numbers of a call and of the clock into text. TwoDigits builds on Number, and the
 * public functions join their results with the fixed separators. Nothing is kept between calls, so
 * each result depends on the arguments alone.
 */
#include "stats/run_texts.h"

namespace stats {
namespace {

std::string Number(int n) { return std::to_string(n); }

std::string TwoDigits(int n) {
  std::string s = Number(n);
  // 7 becomes "07" and 12 stays "12"; a negative number gets no padding.
  return n >= 0 && n < 10 ? "0" + s : s;
}

}  // namespace

PeerTexts PeerTextsOf(const CallPeer& peer) {
  PeerTexts t;
  t.name = peer.name;
  t.location = peer.location;
  t.zone = Number(peer.zone);
  t.net = Number(peer.net);
  t.node = Number(peer.node);
  t.point = Number(peer.point);
  t.address = t.zone + ":" + t.net + "/" + t.node;
  // Zone 2, net 201, node 5 gives "2:201/5"; with point 3 it becomes "2:201/5.3".
  if (peer.point != 0) t.address += "." + t.point;
  return t;
}

std::array<std::string, kCounterCount> CounterTexts(const StatCounters& counters) {
  std::array<std::string, kCounterCount> texts;
  for (size_t i = 0; i < kCounterCount; ++i) texts[i] = CounterText(counters[i]);
  return texts;
}

std::string DateTextOf(const platform::LocalDateTime& t) {
  return Number(t.year) + "-" + TwoDigits(t.month) + "-" + TwoDigits(t.day);
}

std::string TimeTextOf(const platform::LocalDateTime& t) {
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute);
}

std::string WeekdayText(int weekday, std::string_view language) {
  static const char* const kEnglish[7] = {"Sunday",   "Monday", "Tuesday", "Wednsday",
                                          "Thursday", "Friday", "Saturday"};
  // Code page 437: 0x86 is a with ring, 0x94 is o with diaeresis.
  static const char* const kSwedish[7] = {"S\x94ndag", "M\x86ndag", "Tisdag", "Onsdag",
                                          "Torsdag",   "Fredag",    "L\x94rdag"};
  if (weekday >= 0 && weekday < 7) {
    if (language == "ENGLISH") return kEnglish[weekday];
    if (language == "SWEDISH") return kSwedish[weekday];
  }
  // Reached for an unknown language and for a weekday outside 0 to 6, which must not index the
  // tables: 2 with "English" gives "2".
  return Number(weekday);
}

}  // namespace stats
