/*
 * Builds the values of the report macros and puts them into template lines. Names and values are
 * tied only by position: BuildMacroTable fills the slots in the order of kMacroNames, passing a
 * running index from helper to helper, and ExpandLine then walks both arrays with one index.
 */
#include "stats/macro_table.h"

#include "msgbase/text_date.h"
#include "stats/macro_reference.h"
#include "stats/run_texts.h"

namespace stats {

// The order also decides what nested references do. A system name holding "@LOCATION@" is expanded
// further, because that macro comes later, while "@TIME@" inside it stays as text, because its
// turn has passed.
const std::array<const char*, kMacroCount> kMacroNames = {
    "@LOS_NAME@",    "@LOS_LOC@",     "@LOS_AKA@",    "@LOS_ZONE@",    "@LOS_NET@",
    "@LOS_NODE@",    "@LOS_POINT@",   "@LIS_NAME@",   "@LIS_LOC@",     "@LIS_AKA@",
    "@LIS_ZONE@",    "@LIS_NET@",     "@LIS_NODE@",   "@LIS_POINT@",   "@T_INBOUND@",
    "@T_OUTBOUND@",  "@T_HUMANS@",    "@T_FILESIN@",  "@T_FILESOUT@",  "@T_GOODCON@",
    "@T_BADCON@",    "@T_REQUESTS@",  "@T_KBIN@",     "@T_KBOUT@",     "@Y_INBOUND@",
    "@Y_OUTBOUND@",  "@Y_HUMANS@",    "@Y_FILESIN@",  "@Y_FILESOUT@",  "@Y_GOODCON@",
    "@Y_BADCON@",    "@Y_REQUESTS@",  "@Y_KBIN@",     "@Y_KBOUT@",     "@TIME@",
    "@DATE@",        "@WEEKDAY@",     "@VERSION@",    "@SYSOP@",       "@SYSTEM@",
    "@LOCATION@",    "@W_INBOUND@",   "@W_OUTBOUND@", "@W_HUMANS@",    "@W_FILESIN@",
    "@W_FILESOUT@",  "@W_GOODCON@",   "@W_BADCON@",   "@W_REQUESTS@",  "@W_KBIN@",
    "@W_KBOUT@",     "@M_INBOUND@",   "@M_OUTBOUND@", "@M_HUMANS@",    "@M_FILESIN@",
    "@M_FILESOUT@",  "@M_GOODCON@",   "@M_BADCON@",   "@M_REQUESTS@",  "@M_KBIN@",
    "@M_KBOUT@",
};

namespace {

std::string Cut(const std::string& s) { return msgbase::CutText(s, kMaxLineLength); }

size_t PutPeer(MacroTable& t, size_t i, const CallPeer& peer) {
  PeerTexts p = PeerTextsOf(peer);
  // This order must match the NAME, LOC, AKA, ZONE, NET, NODE, POINT order of the names.
  for (std::string* v : {&p.name, &p.location, &p.address, &p.zone, &p.net, &p.node, &p.point}) {
    t.values[i++] = Cut(*v);
  }
  return i;
}

size_t PutCounters(MacroTable& t, size_t i, const StatCounters& c) {
  for (const std::string& v : CounterTexts(c)) t.values[i++] = v;
  return i;
}

}  // namespace

// The blocks add up to the table size: 2 x 7 peer texts, 2 x 10 day counters, 7 single values and
// 2 x 10 for week and month make 61. A new macro needs its name and its value at the same place,
// or all later values shift.
MacroTable BuildMacroTable(const MacroSources& s) {
  MacroTable t;
  size_t i = 0;
  i = PutPeer(t, i, s.call.outbound);
  i = PutPeer(t, i, s.call.inbound);
  i = PutCounters(t, i, s.call.today.ToStatCounters());
  i = PutCounters(t, i, s.call.yesterday.ToStatCounters());
  t.values[i++] = TimeTextOf(s.now);
  t.values[i++] = DateTextOf(s.now);
  t.values[i++] = WeekdayText(s.now.weekday, s.language);
  t.values[i++] = kVersionText;
  t.values[i++] = Cut(s.sysopName);
  t.values[i++] = Cut(s.systemName);
  t.values[i++] = Cut(s.location);
  i = PutCounters(t, i, s.week);
  i = PutCounters(t, i, s.month);
  return t;
}

std::string ExpandLine(std::string_view input, const MacroTable& table) {
  std::string line = Cut(std::string(input));
  for (size_t m = 0; m < kMacroCount; ++m) {
    size_t from = 0;
    MacroReference ref;
    while (FindMacroReference(line, kMacroNames[m], from, &ref)) {
      const std::string value = FormatReferencedValue(table.values[m], ref);
      line.replace(ref.at, ref.length, value);
      if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
      // After a cut this can lie beyond the end of the line: a 40-character value put in at 240
      // gives 280 in a line of 255. The search then finds nothing and the loop ends.
      from = ref.at + value.size();
    }
  }
  return line;
}

}  // namespace stats
