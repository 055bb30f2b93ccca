// A type-2 packet of echomail, as one node sends another: the 58-byte packet
// header, then each message as a packed message (type 2, four addresses words,
// attribute, cost, date text, recipient, sender, subject, text), ended by a zero
// word. The benchmarks hand it to a tosser.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/net_address.h"

namespace kivo_bench {

struct PacketMessage {
  std::string from;
  std::string to;
  std::string subject;
  std::string text;  // CR-ended lines, as stored (without the AREA line)
};

// The packet from orig to dest; every message goes into the echo `area_tag`:
// its text starts with the AREA line and ends with a tear line, an origin line,
// SEEN-BY and PATH, as echomail from orig carries them.
std::vector<uint8_t> EchomailPacket(const msgbase::NetAddress& orig, const msgbase::NetAddress& dest,
                                    const std::string& area_tag,
                                    const std::vector<PacketMessage>& messages);

}  // namespace kivo_bench
