// A consistency checker for a Hudson base on disk, for the tests that post into
// one (one poster, many at once, posters killed or starved). It reads the files
// directly, not through HudsonBase, and lists every rule the base breaks:
//   - msginfo.bbs is one 406-byte record; msghdr.bbs, msgidx.bbs and msgtoidx.bbs
//     hold the same number of whole records, msgtxt.bbs whole blocks;
//   - every index record is (number, board) of its header, 65535 when deleted;
//   - every recipient record is the header's recipient ("* Deleted *" for a
//     deleted message, "* Received *" allowed for a received one);
//   - message numbers rise strictly, the highest is the counters' highest;
//   - the total and every board count are the numbers of messages not deleted;
//   - each message's text blocks lie inside msgtxt.bbs, 1 to 64 of them, no two
//     messages share a block, every block but a message's last is full;
//   - the export lists name existing header records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/hudson/hudson_records.h"

namespace msgbase::hudson_check {

struct HudsonMessage {
  uint32_t record = 0;  // header record number
  msgbase::hudson::HeaderRecord header;
  std::string to, from, subject, date, time;
  std::string text;  // the blocks' texts joined
};

struct HudsonContents {
  msgbase::hudson::InfoRecord info;
  std::vector<HudsonMessage> messages;
  std::vector<uint16_t> echomail, netmail;  // export list entries
};

// Reads the base in directory dir (files found in any case). Missing or short
// files give empty parts; CheckHudsonBase tells what is wrong.
HudsonContents ReadHudsonBase(const std::string& dir);

// Every broken rule as one line; empty when the base is consistent.
std::vector<std::string> CheckHudsonBase(const std::string& dir);

}  // namespace msgbase::hudson_check
