// The records of a Hudson message base, each read and written field by field at
// its offset, little-endian. One directory holds the files of up to 200 boards:
//
//   msginfo.bbs   one 406-byte record: lowest and highest number, total, board counts
//   msghdr.bbs    187-byte headers, in the order the messages were written
//   msgtxt.bbs    256-byte text blocks (a length byte and 255 characters)
//   msgidx.bbs    3-byte index records (number, board), one per header
//   msgtoidx.bbs  36-byte recipient names, one per header
//   echomail.bbs, netmail.bbs   16-bit header record numbers waiting for export
//   lastread.bbs  400-byte records, one per user: the last-read number of each board
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace msgbase::hudson {

constexpr size_t kInfoSize = 406;
constexpr size_t kHeaderSize = 187;
constexpr size_t kBlockSize = 256;
constexpr size_t kIndexSize = 3;
constexpr size_t kToIndexSize = 36;
constexpr size_t kExportEntrySize = 2;
constexpr size_t kLastReadSize = 400;

// The base-wide update lock: bytes 406 and 407 of msginfo.bbs, just past its record.
constexpr uint32_t kLockOffset = 406;
constexpr uint32_t kLockLength = 2;

constexpr int kBoards = 200;
constexpr size_t kBlockText = 255;     // characters in one text block
constexpr size_t kMaxBlocks = 64;      // blocks one message holds
constexpr uint16_t kDeletedNumber = 0xFFFF;  // index number of a deleted message

// Message attributes (header offset 24).
constexpr uint8_t kAttrDeleted = 0x01;
constexpr uint8_t kAttrNetPending = 0x02;
constexpr uint8_t kAttrNetmail = 0x04;
constexpr uint8_t kAttrPrivate = 0x08;
constexpr uint8_t kAttrReceived = 0x10;
constexpr uint8_t kAttrEchoPending = 0x20;
constexpr uint8_t kAttrLocal = 0x40;
// Network attributes (header offset 25).
constexpr uint8_t kNetKillSent = 0x01;
constexpr uint8_t kNetSent = 0x02;
constexpr uint8_t kNetFileAttach = 0x04;
constexpr uint8_t kNetCrash = 0x08;
constexpr uint8_t kNetReceiptReq = 0x10;
constexpr uint8_t kNetAuditReq = 0x20;
constexpr uint8_t kNetIsReceipt = 0x40;
constexpr uint8_t kNetFileReq = 0x80;

// Capacities of the header's texts.
constexpr size_t kTimeCapacity = 5;
constexpr size_t kDateCapacity = 8;
constexpr size_t kNameCapacity = 35;
constexpr size_t kSubjectCapacity = 72;

// The counters of the whole base.
struct InfoRecord {
  uint16_t low_number = 0;
  uint16_t high_number = 0;
  uint16_t total = 0;
  std::array<uint16_t, kBoards> board_count{};  // boards 1..200 at [0..199]
};
void DecodeInfo(const uint8_t* in, InfoRecord* out);
void EncodeInfo(const InfoRecord& in, uint8_t* out);

// One message header. Texts are kept as their raw fields (length byte and room)
// so that a header read and written back keeps every byte it had.
struct HeaderRecord {
  uint16_t number = 0;
  uint16_t reply_to = 0;
  uint16_t first_reply = 0;
  uint16_t times_read = 0;
  uint16_t first_block = 0;
  uint16_t block_count = 0;
  uint16_t dest_net = 0;
  uint16_t dest_node = 0;
  uint16_t orig_net = 0;
  uint16_t orig_node = 0;
  uint8_t dest_zone = 0;
  uint8_t orig_zone = 0;
  uint16_t cost = 0;
  uint8_t attributes = 0;
  uint8_t net_attributes = 0;
  uint8_t board = 0;
  std::array<uint8_t, 1 + kTimeCapacity> time{};
  std::array<uint8_t, 1 + kDateCapacity> date{};
  std::array<uint8_t, 1 + kNameCapacity> to_name{};
  std::array<uint8_t, 1 + kNameCapacity> from_name{};
  std::array<uint8_t, 1 + kSubjectCapacity> subject{};
};
void DecodeHeader(const uint8_t* in, HeaderRecord* out);
void EncodeHeader(const HeaderRecord& in, uint8_t* out);

// Offsets of the header fields.
namespace header_offset {
constexpr size_t kNumber = 0, kReplyTo = 2, kFirstReply = 4, kTimesRead = 6, kFirstBlock = 8,
                 kBlockCount = 10, kDestNet = 12, kDestNode = 14, kOrigNet = 16, kOrigNode = 18,
                 kDestZone = 20, kOrigZone = 21, kCost = 22, kAttributes = 24,
                 kNetAttributes = 25, kBoard = 26, kTime = 27, kDate = 33, kToName = 42,
                 kFromName = 78, kSubject = 114;
}  // namespace header_offset
static_assert(header_offset::kSubject + 1 + kSubjectCapacity == kHeaderSize);
static_assert(6 + 2 * kBoards == kInfoSize);
static_assert(kLockOffset == kInfoSize);
static_assert(1 + kBlockText == kBlockSize);
static_assert(1 + kNameCapacity == kToIndexSize);
static_assert(2 * kBoards == kLastReadSize);

// One index record.
struct IndexRecord {
  uint16_t number = 0;
  uint8_t board = 0;
};
void DecodeIndex(const uint8_t* in, IndexRecord* out);
void EncodeIndex(const IndexRecord& in, uint8_t* out);

}  // namespace msgbase::hudson
