/*
 * Builds the JSON by joining strings: the helpers each return a finished value, and JsonReport
 * sets two days and two remotes into the outer object. Names, locations and addresses pass through
 * JsonText for quoting and escaping, while numbers and dates go in directly.
 */
#include "binkd/json_report.h"

#include <cstdio>

#include "platform/cp437.h"
#include "stats/calendar_day.h"

namespace binkd {

namespace {

// A code page 437 text as a JSON string of UTF-8.
std::string JsonText(const std::string& cp437) {
  std::string out = "\"";
  for (char c : cp437) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control character
    // without this cast.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04x", b);
      out += u;
    } else if (b < 0x80) {
      out += c;
    } else {
      out += platform::Cp437ToUtf8(b);
    }
  }
  return out + "\"";
}

std::string Day(const stats::DayCounters& d, CalendarDay date) {
  // Paired with d.calls by index, so order and length must follow the counters.
  static constexpr const char* kNames[] = {"inbound",    "outbound",    "humans",       "filesIn",
                                           "filesOut",   "goodConnects", "badConnects", "requests"};
  std::string out = "{\"date\": \"" + stats::DayText(date) + "\"";
  for (size_t i = 0; i < d.calls.size(); ++i) out += ", \"" + std::string(kNames[i]) + "\": " + std::to_string(d.calls[i]);
  out += ", \"bytesIn\": " + std::to_string(d.bytesIn) + ", \"bytesOut\": " + std::to_string(d.bytesOut) + "}";
  return out;
}

std::string Peer(const stats::CallPeer& p) {
  std::string address = std::to_string(p.zone) + ":" + std::to_string(p.net) + "/" + std::to_string(p.node);
  // Point 0 is left out: 1:2/3, but 1:2/3.4 for point 4.
  if (p.point != 0) address += "." + std::to_string(p.point);
  // All zeros means no address is known, shown as an empty string and not as 0:0/0.
  if (p.zone == 0 && p.net == 0 && p.node == 0 && p.point == 0) address.clear();
  return "{\"name\": " + JsonText(p.name) + ", \"location\": " + JsonText(p.location) + ", \"address\": " +
         JsonText(address) + "}";
}

}  // namespace

std::string JsonReport(const stats::LastCallRecord& r, CalendarDay today) {
  return "{\n  \"today\": " + Day(r.today, today) + ",\n  \"yesterday\": " + Day(r.yesterday, stats::DayBefore(today)) +
         ",\n  \"lastInbound\": " + Peer(r.inbound) + ",\n  \"lastOutbound\": " + Peer(r.outbound) + "\n}";
}

}  // namespace binkd
