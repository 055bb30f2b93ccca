/*
 * Builds a whole packet in memory: a header filled in by offset, one appended record per message
 * and a closing zero word. Numbers go in through PutU16 and texts through PutText, so the order of
 * the calls is the layout of the packet.
 */
#include "bench/support/echomail_packet.h"

#include "msgbase/text_date.h"

namespace kivo_bench {

namespace {

constexpr size_t kPacketHeaderSize = 58;
constexpr size_t kMessageHeadSize = 14;

void PutText(std::vector<uint8_t>* out, const std::string& s) {
  out->insert(out->end(), s.begin(), s.end());
  out->push_back(0);
}

}  // namespace

std::vector<uint8_t> EchomailPacket(const msgbase::NetAddress& orig, const msgbase::NetAddress& dest,
                                    const std::string& area_tag,
                                    const std::vector<PacketMessage>& messages) {
  using msgbase::PutU16;
  // Starting from zeros gives every header byte not set below the value 0.
  std::vector<uint8_t> b(kPacketHeaderSize, 0);
  PutU16(&b[0], orig.node);
  PutU16(&b[2], dest.node);
  PutU16(&b[4], 2026);  // year, month from 0, day, hour, minute, second
  // Counted from 0, month 2 is March, which agrees with the date text in each message.
  PutU16(&b[6], 2);
  PutU16(&b[8], 17);
  PutU16(&b[10], 6);
  PutU16(&b[12], 30);
  PutU16(&b[14], 0);
  PutU16(&b[18], 2);  // packet type 2
  PutU16(&b[20], orig.net);
  PutU16(&b[22], dest.net);
  b[24] = 0xFE;  // product code: none registered
  PutU16(&b[34], orig.zone);
  PutU16(&b[36], dest.zone);
  PutU16(&b[40], 0x0100);  // capability word, byte-swapped copy
  PutU16(&b[44], 0x0001);  // capability word: 2+
  PutU16(&b[46], orig.zone);
  PutU16(&b[48], dest.zone);
  PutU16(&b[50], orig.point);
  PutU16(&b[52], dest.point);
  // For node 2:200/100 origin is "2:200/100" and net_node "200/100"; a point number appears only
  // in the packet header.
  const std::string origin = std::to_string(orig.zone) + ":" + std::to_string(orig.net) + "/" +
                             std::to_string(orig.node);
  const std::string net_node = std::to_string(orig.net) + "/" + std::to_string(orig.node);
  for (const PacketMessage& m : messages) {
    uint8_t head[kMessageHeadSize];
    PutU16(head, 2);
    PutU16(head + 2, orig.node);
    PutU16(head + 4, dest.node);
    PutU16(head + 6, orig.net);
    PutU16(head + 8, dest.net);
    PutU16(head + 10, 0);  // attributes
    PutU16(head + 12, 0);  // cost
    b.insert(b.end(), head, head + sizeof head);
    PutText(&b, "17 Mar 26  06:30:00");
    PutText(&b, m.to);
    PutText(&b, m.from);
    PutText(&b, m.subject);
    // m.text must be empty or end in CR, or the tear line would run on from its last line.
    PutText(&b, "AREA:" + area_tag + "\r" + m.text + "--- kivo bench\r * Origin: The bench (" +
                    origin + ")\rSEEN-BY: " + net_node + "\r\x01PATH: " + net_node + "\r");
  }
  // These two zeros stand where the next message would have its type word 2, which is how a reader
  // knows that the packet ends.
  b.push_back(0);
  b.push_back(0);
  return b;
}

}  // namespace kivo_bench
