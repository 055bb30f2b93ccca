// The records of a Squish area, read and written field by field at their
// offsets (little-endian; a link of 0 means "none"):
//
//   area.sqd  one SquishBaseHeader at offset 0, then frames: a SquishFrameHeader
//             followed by the frame's room. A message frame's room holds the
//             SquishMessageHeader, the control information and the text.
//   area.sqi  one SquishIndexRecord per message, in the order of the message chain.
//   area.sql  one 32-bit unique id per user, user u at offset u * 4.
#pragma once
#include <cstddef>
#include <cstdint>

#include "msgbase/net_address.h"

namespace msgbase {

constexpr uint32_t kSquishFrameId = 0xAFAE4453;  // bytes 53 44 AE AF
constexpr uint16_t kSquishFrameMessage = 0;
constexpr uint16_t kSquishFrameFree = 1;

constexpr size_t kSquishBaseHeaderSize = 256;  // as created; 0 in the file counts as this
constexpr size_t kSquishBaseHeaderRoom = 356;  // the longest base header that is accepted
constexpr size_t kSquishFrameHeaderSize = 28;  // 0 in the base header counts as this
constexpr size_t kSquishMessageHeaderSize = 238;
constexpr size_t kSquishIndexRecordSize = 12;
constexpr size_t kSquishTextRoom = 34000;      // characters of text one message holds
constexpr size_t kSquishFreeListSize = 500;    // free frames considered for reuse

// Attribute bits of the message header.
constexpr uint32_t kSquishAttrPrivate = 0x00000001;
constexpr uint32_t kSquishAttrCrash = 0x00000002;
constexpr uint32_t kSquishAttrReceived = 0x00000004;
constexpr uint32_t kSquishAttrSent = 0x00000008;
constexpr uint32_t kSquishAttrFileAttach = 0x00000010;
constexpr uint32_t kSquishAttrKillSent = 0x00000080;
constexpr uint32_t kSquishAttrLocal = 0x00000100;
constexpr uint32_t kSquishAttrFileRequest = 0x00000800;
constexpr uint32_t kSquishAttrReceiptReq = 0x00001000;
constexpr uint32_t kSquishAttrIsReceipt = 0x00002000;
constexpr uint32_t kSquishAttrAuditReq = 0x00004000;
constexpr uint32_t kSquishAttrScanned = 0x00010000;  // already scanned for export

// Base header: 256 bytes as created, up to 356 as accepted. Bytes behind the
// known fields (reserved, and a longer header's own bytes) are kept as read.
struct SquishBaseHeader {
  static constexpr size_t kOffHeaderLength = 0;
  static constexpr size_t kOffReserved1 = 2;
  static constexpr size_t kOffMessageCount = 4;
  static constexpr size_t kOffHighestMessage = 8;
  static constexpr size_t kOffSkipCount = 12;
  static constexpr size_t kOffHighWater = 16;
  static constexpr size_t kOffNextUniqueId = 20;
  static constexpr size_t kOffBaseName = 24;
  static constexpr size_t kBaseNameSize = 80;
  static constexpr size_t kOffFirstFrame = 104;
  static constexpr size_t kOffLastFrame = 108;
  static constexpr size_t kOffFirstFree = 112;
  static constexpr size_t kOffLastFree = 116;
  static constexpr size_t kOffEndOfFile = 120;
  static constexpr size_t kOffMaxMessages = 124;
  static constexpr size_t kOffKeepDays = 128;
  static constexpr size_t kOffFrameHeaderSize = 130;
  static constexpr size_t kOffTail = 132;  // reserved, then a longer header's bytes
  static constexpr size_t kTailSize = kSquishBaseHeaderRoom - kOffTail;

  uint16_t header_length = 0;
  uint16_t reserved1 = 0;
  uint32_t message_count = 0;
  uint32_t highest_message = 0;
  uint32_t skip_count = 0;
  uint32_t high_water = 0;
  uint32_t next_unique_id = 0;
  uint8_t base_name[kBaseNameSize] = {};
  uint32_t first_frame = 0;
  uint32_t last_frame = 0;
  uint32_t first_free = 0;
  uint32_t last_free = 0;
  uint32_t end_of_file = 0;
  uint32_t max_messages = 0;
  uint16_t keep_days = 0;
  uint16_t frame_header_size = 0;
  uint8_t tail[kTailSize] = {};
};
static_assert(SquishBaseHeader::kOffBaseName + SquishBaseHeader::kBaseNameSize ==
              SquishBaseHeader::kOffFirstFrame);
static_assert(SquishBaseHeader::kOffTail == 132 && SquishBaseHeader::kTailSize == 224);

// in and out hold kSquishBaseHeaderRoom bytes.
void LoadSquishBaseHeader(const uint8_t* in, SquishBaseHeader* h);
void StoreSquishBaseHeader(const SquishBaseHeader& h, uint8_t* out);

// Frame header: 28 bytes at the frame's offset.
struct SquishFrameHeader {
  static constexpr size_t kOffId = 0;
  static constexpr size_t kOffNext = 4;
  static constexpr size_t kOffPrev = 8;
  static constexpr size_t kOffFrameLength = 12;
  static constexpr size_t kOffMessageLength = 16;
  static constexpr size_t kOffControlLength = 20;
  static constexpr size_t kOffFrameType = 24;
  static constexpr size_t kOffReserved = 26;
  static constexpr size_t kEnd = 28;

  uint32_t id = 0;
  uint32_t next = 0;
  uint32_t prev = 0;
  uint32_t frame_length = 0;    // bytes of room behind the frame header
  uint32_t message_length = 0;  // bytes of the room in use
  uint32_t control_length = 0;
  uint16_t frame_type = 0;
  uint16_t reserved = 0;
};
static_assert(SquishFrameHeader::kEnd == kSquishFrameHeaderSize);

void LoadSquishFrameHeader(const uint8_t* in, SquishFrameHeader* f);
void StoreSquishFrameHeader(const SquishFrameHeader& f, uint8_t* out);

// The two halves of a stamp: DOS date first, then DOS time.
struct SquishStampValue {
  uint16_t date = 0;
  uint16_t time = 0;
};

// Message header: 238 bytes at the start of a message frame's room.
struct SquishMessageHeader {
  static constexpr size_t kOffAttribute = 0;
  static constexpr size_t kOffFrom = 4;
  static constexpr size_t kNameSize = 36;
  static constexpr size_t kOffTo = 40;
  static constexpr size_t kOffSubject = 76;
  static constexpr size_t kSubjectSize = 72;
  static constexpr size_t kOffOrig = 148;
  static constexpr size_t kOffDest = 156;
  static constexpr size_t kOffDateWritten = 164;
  static constexpr size_t kOffDateArrived = 168;
  static constexpr size_t kOffUtcOffset = 172;
  static constexpr size_t kOffReplyTo = 174;
  static constexpr size_t kOffReplies = 178;
  static constexpr size_t kReplyCount = 9;
  static constexpr size_t kOffUniqueId = 214;
  static constexpr size_t kOffDateText = 218;
  static constexpr size_t kDateTextSize = 20;
  static constexpr size_t kEnd = 238;

  uint32_t attribute = 0;
  uint8_t from[kNameSize] = {};
  uint8_t to[kNameSize] = {};
  uint8_t subject[kSubjectSize] = {};
  NetAddress orig;
  NetAddress dest;
  SquishStampValue date_written;
  SquishStampValue date_arrived;
  int16_t utc_offset = 0;
  uint32_t reply_to = 0;
  uint32_t replies[kReplyCount] = {};
  uint32_t unique_id = 0;
  uint8_t date_text[kDateTextSize] = {};
};
static_assert(SquishMessageHeader::kOffFrom + SquishMessageHeader::kNameSize ==
              SquishMessageHeader::kOffTo);
static_assert(SquishMessageHeader::kOffTo + SquishMessageHeader::kNameSize ==
              SquishMessageHeader::kOffSubject);
static_assert(SquishMessageHeader::kOffSubject + SquishMessageHeader::kSubjectSize ==
              SquishMessageHeader::kOffOrig);
static_assert(SquishMessageHeader::kOffOrig + kNetAddressSize == SquishMessageHeader::kOffDest);
static_assert(SquishMessageHeader::kOffReplies + 4 * SquishMessageHeader::kReplyCount ==
              SquishMessageHeader::kOffUniqueId);
static_assert(SquishMessageHeader::kOffDateText + SquishMessageHeader::kDateTextSize ==
              SquishMessageHeader::kEnd);
static_assert(SquishMessageHeader::kEnd == kSquishMessageHeaderSize);

void LoadSquishMessageHeader(const uint8_t* in, SquishMessageHeader* m);
void StoreSquishMessageHeader(const SquishMessageHeader& m, uint8_t* out);

// Index record: 12 bytes.
struct SquishIndexRecord {
  static constexpr size_t kOffFrame = 0;
  static constexpr size_t kOffUniqueId = 4;
  static constexpr size_t kOffHash = 8;
  static constexpr size_t kEnd = 12;

  uint32_t frame = 0;
  uint32_t unique_id = 0;
  uint32_t hash = 0;
};
static_assert(SquishIndexRecord::kEnd == kSquishIndexRecordSize);

void LoadSquishIndexRecord(const uint8_t* in, SquishIndexRecord* r);
void StoreSquishIndexRecord(const SquishIndexRecord& r, uint8_t* out);

}  // namespace msgbase
