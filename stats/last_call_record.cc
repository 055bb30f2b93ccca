/*
 * Converts the mailer's fixed 224-byte record to structs and back. LastCallRecord hands each
 * sub-block's start to CallPeer or DayCounters, whose offsets count from that start, so one layout
 * serves both peers and both days. No length is passed or checked: the caller must supply a buffer
 * of at least kLastCallRecordSize bytes.
 */
#include "stats/last_call_record.h"

#include "msgbase/text_date.h"

namespace stats {
namespace {

constexpr size_t kPeerNameOffset = 0;
constexpr size_t kPeerNameCapacity = 30;
constexpr size_t kPeerLocationOffset = 31;
constexpr size_t kPeerLocationCapacity = 40;
constexpr size_t kPeerZoneOffset = 72;
constexpr size_t kPeerNetOffset = 74;
constexpr size_t kPeerNodeOffset = 76;
constexpr size_t kPeerPointOffset = 78;
constexpr size_t kPeerUnusedOffset = 80;
// The extra 1 is the length byte in front of each text: 0 + 30 + 1 = 31, then 31 + 40 + 1 = 72. A
// changed capacity or offset that breaks the chain stops the build.
static_assert(kPeerLocationOffset == kPeerNameOffset + kPeerNameCapacity + 1);
static_assert(kPeerZoneOffset == kPeerLocationOffset + kPeerLocationCapacity + 1);
static_assert(kPeerUnusedOffset + 4 == kCallPeerSize);

constexpr size_t kCallsOffset = 0;
constexpr size_t kDayUnusedOffset = 16;
constexpr size_t kBytesInOffset = 20;
constexpr size_t kBytesOutOffset = 24;
static_assert(kCallsOffset + 8 * 2 == kDayUnusedOffset);
static_assert(kBytesOutOffset + 4 == kDayCountersSize);

constexpr size_t kInboundOffset = 0;
constexpr size_t kOutboundOffset = 84;
constexpr size_t kTodayOffset = 168;
constexpr size_t kYesterdayOffset = 196;
static_assert(kOutboundOffset == kInboundOffset + kCallPeerSize);
static_assert(kTodayOffset == kOutboundOffset + kCallPeerSize);
static_assert(kYesterdayOffset == kTodayOffset + kDayCountersSize);
static_assert(kYesterdayOffset + kDayCountersSize == kLastCallRecordSize);

// Divides first and narrows afterwards, so large days wrap: 40,000,000 bytes give 40000, which is
// stored as 40000 - 65536 = -25536. 1999 bytes give 1.
int16_t Kilobytes(int32_t bytes) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(bytes / 1000)));
}

}  // namespace

CallPeer CallPeer::Decode(const uint8_t* p) {
  CallPeer c;
  c.name = msgbase::GetPascalText(p + kPeerNameOffset, kPeerNameCapacity);
  c.location = msgbase::GetPascalText(p + kPeerLocationOffset, kPeerLocationCapacity);
  c.zone = msgbase::GetI16(p + kPeerZoneOffset);
  c.net = msgbase::GetI16(p + kPeerNetOffset);
  c.node = msgbase::GetI16(p + kPeerNodeOffset);
  c.point = msgbase::GetI16(p + kPeerPointOffset);
  return c;
}

// The four bytes from offset 80 are neither decoded nor written, so a caller who fills a new
// buffer has to initialise them itself.
void CallPeer::Encode(uint8_t* p) const {
  msgbase::PutPascalText(p + kPeerNameOffset, kPeerNameCapacity, name);
  msgbase::PutPascalText(p + kPeerLocationOffset, kPeerLocationCapacity, location);
  msgbase::PutI16(p + kPeerZoneOffset, zone);
  msgbase::PutI16(p + kPeerNetOffset, net);
  msgbase::PutI16(p + kPeerNodeOffset, node);
  msgbase::PutI16(p + kPeerPointOffset, point);
}

StatCounters DayCounters::ToStatCounters() const {
  StatCounters s;
  // Copies by position, so the order of calls must stay the same as that of the first eight
  // StatCounters entries.
  for (size_t i = 0; i < calls.size(); ++i) s[i] = calls[i];
  s[kKilobytesIn] = Kilobytes(bytesIn);
  s[kKilobytesOut] = Kilobytes(bytesOut);
  return s;
}

DayCounters DayCounters::Decode(const uint8_t* p) {
  DayCounters d;
  // Each counter takes two bytes: good connects, index 5, lie at offset 10 of the block, which is
  // 168 + 10 = 178 in the record for today.
  for (size_t i = 0; i < d.calls.size(); ++i) d.calls[i] = msgbase::GetI16(p + kCallsOffset + 2 * i);
  d.bytesIn = msgbase::GetI32(p + kBytesInOffset);
  d.bytesOut = msgbase::GetI32(p + kBytesOutOffset);
  return d;
}

void DayCounters::Encode(uint8_t* p) const {
  for (size_t i = 0; i < calls.size(); ++i) msgbase::PutI16(p + kCallsOffset + 2 * i, calls[i]);
  msgbase::PutI32(p + kBytesInOffset, bytesIn);
  msgbase::PutI32(p + kBytesOutOffset, bytesOut);
}

LastCallRecord LastCallRecord::Decode(const uint8_t* record) {
  LastCallRecord r;
  r.inbound = CallPeer::Decode(record + kInboundOffset);
  r.outbound = CallPeer::Decode(record + kOutboundOffset);
  r.today = DayCounters::Decode(record + kTodayOffset);
  r.yesterday = DayCounters::Decode(record + kYesterdayOffset);
  return r;
}

void LastCallRecord::Encode(uint8_t* record) const {
  inbound.Encode(record + kInboundOffset);
  outbound.Encode(record + kOutboundOffset);
  today.Encode(record + kTodayOffset);
  yesterday.Encode(record + kYesterdayOffset);
}

}  // namespace stats
