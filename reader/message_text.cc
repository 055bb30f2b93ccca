/*
 * Turns the loaded message into display lines and works out its two addresses. MessageTextLines
 * comes first: the other functions take the lines it returns, in which a leading ^A byte has
 * become "@", so they look for "@" and not for the stored byte. MessageAddresses begins with the
 * address fields of the base and lets those lines add what the format keeps only in the text.
 */
#include "reader/message_text.h"

#include "msgbase/net_address.h"
#include "msgbase/text_date.h"

namespace reader {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string Number(uint32_t n) { return std::to_string(n); }

// "net/node" or "net/node.point": an address whose zone nothing stored.
std::string WithoutZone(const msgbase::NetAddress& a) {
  std::string s = Number(a.net) + "/" + Number(a.node);
  if (a.point != 0) s += "." + Number(a.point);
  return s;
}

// The numbers of "zone:net/node[.point]" at the start of text; false when it is not one.
bool ParseAddress(const std::string& text, msgbase::NetAddress* a) {
  // The slots are zone, net, node and point, so "2:5020/128.4)" gives 2, 5020, 128 and 4. What
  // follows the last number is ignored, and a missing point stays 0.
  uint32_t part[4] = {0, 0, 0, 0};
  const char seps[] = {':', '/', '.'};
  size_t at = 0;
  int which = 0;
  for (; which < 4; ++which) {
    size_t start = at;
    uint32_t v = 0;
    // Five digits at most keep v far below the 32-bit limit; the check after the loop then cuts it
    // to 16 bits.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 5) {
      v = v * 10 + static_cast<uint32_t>(text[at] - '0');
      ++at;
    }
    if (at == start || v > 65535) return false;
    part[which] = v;
    // which stays at the index of the last number read: 2 without a point, 3 with one. Anything
    // lower means that net or node is missing.
    if (which == 3 || at >= text.size() || text[at] != seps[which]) break;
    ++at;
  }
  if (which < 2) return false;
  *a = msgbase::NetAddress{static_cast<uint16_t>(part[0]), static_cast<uint16_t>(part[1]),
                           static_cast<uint16_t>(part[2]), static_cast<uint16_t>(part[3])};
  return true;
}

}  // namespace

std::vector<std::string> MessageTextLines(msgbase::MsgBase& base, const StoredFacts& facts,
                                          uint16_t width) {
  std::vector<std::string> lines;
  size_t at = 0;
  const std::string& info = facts.control_info;
  // The control information is one string of entries, each led by ^A. Runs of ^A are skipped, so
  // no empty "@" line arises.
  while (at < info.size()) {
    if (info[at] == '\x01') {
      ++at;
      continue;
    }
    size_t end = info.find('\x01', at);
    if (end == std::string::npos) end = info.size();
    lines.push_back("@" + info.substr(at, end - at));
    at = end;
  }
  base.BeginTextRead();
  while (!base.TextAtEnd()) {
    uint32_t before = base.GetTextPosition();
    std::string line = base.GetTextLine(width);
    if (!line.empty() && line[0] == '\x01') line[0] = '@';
    lines.push_back(line);
    // A read that neither moves the position nor reaches the end would repeat forever. The line
    // just read is kept.
    if (base.GetTextPosition() == before && !base.TextAtEnd()) break;  // no progress
  }
  return lines;
}

bool IsControlLine(const std::string& line) {
  return StartsWith(line, "@") || StartsWith(line, "SEEN-BY:") || StartsWith(line, "PATH:");
}

std::vector<std::string> ControlLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (StartsWith(l, "@")) out.push_back(l.substr(1));
  }
  return out;
}

ShownAddresses MessageAddresses(msgbase::MsgBase& base, Format format,
                                const std::vector<std::string>& lines) {
  msgbase::NetAddress orig, dest;
  base.GetOrigAddr(orig);
  base.GetDestAddr(dest);
  bool orig_zone = true, dest_zone = true;
  if (format == Format::kHudson) {
    for (const std::string& l : lines) {
      // 6 is the length of "@FMPT " and of "@TOPT ". If such a line occurs twice, the later one
      // wins.
      if (StartsWith(l, "@FMPT ")) orig.point = static_cast<uint16_t>(msgbase::TextToNumber(l.substr(6)));
      if (StartsWith(l, "@TOPT ")) dest.point = static_cast<uint16_t>(msgbase::TextToNumber(l.substr(6)));
    }
  }
  if (format == Format::kFido) {
    bool intl = false;
    // With an INTL line both zones count as known and the addresses stay as the base gave them.
    for (const std::string& l : lines) intl = intl || StartsWith(l, "@INTL ");
    if (!intl) {
      orig_zone = dest_zone = false;
      // Echomail: the origin line ends with the sender's whole address.
      for (const std::string& l : lines) {
        if (!StartsWith(l, " * Origin: ")) continue;
        // The last parenthesis is taken because the system's name may contain others: in " *
        // Origin: My (old) board (2:5020/128)" the address begins after the second.
        size_t open = l.rfind('(');
        msgbase::NetAddress a;
        // Net and node must agree with the header, so that an origin line of some other system
        // does not lend its zone. Only the zone is taken over.
        if (open != std::string::npos && ParseAddress(l.substr(open + 1), &a) &&
            a.net == orig.net && a.node == orig.node) {
          orig.zone = a.zone;
          orig_zone = true;
        }
      }
    }
  }
  ShownAddresses shown;
  auto text = [](const msgbase::NetAddress& a, bool zone) {
    // Without a known zone, the zone field is left out of the test for an empty address, since it
    // may hold a number that would not be shown.
    if (a == msgbase::NetAddress{} || (!zone && a.net == 0 && a.node == 0 && a.point == 0)) {
      return std::string();
    }
    return zone ? msgbase::FormatNetAddress(a) : WithoutZone(a);
  };
  shown.from = text(orig, orig_zone);
  shown.to = text(dest, dest_zone);
  return shown;
}

}  // namespace reader
