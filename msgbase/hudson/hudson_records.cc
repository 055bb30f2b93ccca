/*
 * Converts info, header and index records between their on-disk bytes and the structs used in
 * memory. Each Encode function mirrors its Decode partner offset for offset, so a layout change
 * must be made in both. They do no I/O and pass values through unjudged; the caller supplies a
 * buffer that holds one whole record.
 */
#include "msgbase/hudson/hudson_records.h"

#include <cstring>

#include "msgbase/text_date.h"

namespace msgbase::hudson {

void DecodeInfo(const uint8_t* in, InfoRecord* out) {
  out->low_number = GetU16(in + 0);
  out->high_number = GetU16(in + 2);
  out->total = GetU16(in + 4);
  // The counts follow three 16-bit counters: board 1 (b = 0) is at offset 6 and board 200 (b =
  // 199) at 404, which ends the record at 406.
  for (int b = 0; b < kBoards; ++b) out->board_count[b] = GetU16(in + 6 + 2 * b);
}

void EncodeInfo(const InfoRecord& in, uint8_t* out) {
  PutU16(out + 0, in.low_number);
  PutU16(out + 2, in.high_number);
  PutU16(out + 4, in.total);
  for (int b = 0; b < kBoards; ++b) PutU16(out + 6 + 2 * b, in.board_count[b]);
}

void DecodeHeader(const uint8_t* in, HeaderRecord* out) {
  using namespace header_offset;
  out->number = GetU16(in + kNumber);
  out->reply_to = GetU16(in + kReplyTo);
  out->first_reply = GetU16(in + kFirstReply);
  out->times_read = GetU16(in + kTimesRead);
  out->first_block = GetU16(in + kFirstBlock);
  out->block_count = GetU16(in + kBlockCount);
  out->dest_net = GetU16(in + kDestNet);
  out->dest_node = GetU16(in + kDestNode);
  out->orig_net = GetU16(in + kOrigNet);
  out->orig_node = GetU16(in + kOrigNode);
  out->dest_zone = in[kDestZone];
  out->orig_zone = in[kOrigZone];
  out->cost = GetU16(in + kCost);
  out->attributes = in[kAttributes];
  out->net_attributes = in[kNetAttributes];
  out->board = in[kBoard];
  // Each array's size includes the length byte, so time takes 6 bytes from offset 27 and date
  // follows directly at 33.
  std::memcpy(out->time.data(), in + kTime, out->time.size());
  std::memcpy(out->date.data(), in + kDate, out->date.size());
  std::memcpy(out->to_name.data(), in + kToName, out->to_name.size());
  std::memcpy(out->from_name.data(), in + kFromName, out->from_name.size());
  std::memcpy(out->subject.data(), in + kSubject, out->subject.size());
}

// The fields cover all 187 bytes without a gap, so the output buffer needs no clearing beforehand.
void EncodeHeader(const HeaderRecord& in, uint8_t* out) {
  using namespace header_offset;
  PutU16(out + kNumber, in.number);
  PutU16(out + kReplyTo, in.reply_to);
  PutU16(out + kFirstReply, in.first_reply);
  PutU16(out + kTimesRead, in.times_read);
  PutU16(out + kFirstBlock, in.first_block);
  PutU16(out + kBlockCount, in.block_count);
  PutU16(out + kDestNet, in.dest_net);
  PutU16(out + kDestNode, in.dest_node);
  PutU16(out + kOrigNet, in.orig_net);
  PutU16(out + kOrigNode, in.orig_node);
  out[kDestZone] = in.dest_zone;
  out[kOrigZone] = in.orig_zone;
  PutU16(out + kCost, in.cost);
  out[kAttributes] = in.attributes;
  out[kNetAttributes] = in.net_attributes;
  out[kBoard] = in.board;
  std::memcpy(out + kTime, in.time.data(), in.time.size());
  std::memcpy(out + kDate, in.date.data(), in.date.size());
  std::memcpy(out + kToName, in.to_name.data(), in.to_name.size());
  std::memcpy(out + kFromName, in.from_name.data(), in.from_name.size());
  std::memcpy(out + kSubject, in.subject.data(), in.subject.size());
}

void DecodeIndex(const uint8_t* in, IndexRecord* out) {
  // A deleted message's number, kDeletedNumber, comes through unchanged; callers have to test for
  // it.
  out->number = GetU16(in);
  out->board = in[2];
}

void EncodeIndex(const IndexRecord& in, uint8_t* out) {
  PutU16(out, in.number);
  out[2] = in.board;
}

}  // namespace msgbase::hudson
