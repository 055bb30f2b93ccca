// The records of a JAM message area: the header-info block and the message
// headers of the header file (.jhr), the subfield heads that follow each
// message header, the index records (.jdx) and the last-read records (.jlr).
// Every field is read and written at its offset, little-endian; 32-bit
// fields are unsigned.
#pragma once
#include <cstddef>
#include <cstdint>

namespace msgbase {

// File name endings of an area; the base name is the area location.
inline constexpr const char* kJamHeaderExt = ".jhr";
inline constexpr const char* kJamTextExt = ".jdt";
inline constexpr const char* kJamIndexExt = ".jdx";
inline constexpr const char* kJamLastReadExt = ".jlr";

// "JAM" and a zero byte, at the start of the header-info block and of every
// message header.
inline constexpr uint8_t kJamSignature[4] = {'J', 'A', 'M', 0};

// The header-info block at offset 0 of the header file. Kept in memory as the
// raw 1024 bytes, so that the reserved bytes go back to disk as they were read;
// these are the offsets of its fields.
struct JamHeaderInfo {
  static constexpr size_t kSize = 1024;
  static constexpr size_t kSignatureAt = 0;
  static constexpr size_t kCreationTimeAt = 4;
  static constexpr size_t kModCounterAt = 8;
  static constexpr size_t kActiveMsgsAt = 12;
  static constexpr size_t kPasswordCrcAt = 16;
  static constexpr size_t kBaseMsgNumAt = 20;
  static constexpr size_t kReservedAt = 24;
  static constexpr size_t kReservedSize = 1000;

  uint32_t creation_time = 0;
  uint32_t mod_counter = 0;
  uint32_t active_msgs = 0;
  uint32_t password_crc = 0xFFFFFFFFu;
  uint32_t base_msg_num = 1;

  bool HasSignature(const uint8_t* block) const;
  void Load(const uint8_t* block);
  // Writes the signature and the fields; leaves the reserved bytes alone.
  void Store(uint8_t* block) const;
};
static_assert(JamHeaderInfo::kReservedAt + JamHeaderInfo::kReservedSize == JamHeaderInfo::kSize);
static_assert(JamHeaderInfo::kBaseMsgNumAt + 4 == JamHeaderInfo::kReservedAt);

// Attribute bits of a message header.
inline constexpr uint32_t kJamAttrLocal = 0x00000001u;
inline constexpr uint32_t kJamAttrPrivate = 0x00000004u;
inline constexpr uint32_t kJamAttrReceived = 0x00000008u;
inline constexpr uint32_t kJamAttrSent = 0x00000010u;
inline constexpr uint32_t kJamAttrKillSent = 0x00000020u;
inline constexpr uint32_t kJamAttrCrash = 0x00000100u;
inline constexpr uint32_t kJamAttrFileRequest = 0x00001000u;
inline constexpr uint32_t kJamAttrFileAttach = 0x00002000u;
inline constexpr uint32_t kJamAttrReceiptReq = 0x00010000u;
inline constexpr uint32_t kJamAttrAuditReq = 0x00020000u;
inline constexpr uint32_t kJamAttrTypeLocal = 0x00800000u;
inline constexpr uint32_t kJamAttrTypeEcho = 0x01000000u;
inline constexpr uint32_t kJamAttrTypeNet = 0x02000000u;
inline constexpr uint32_t kJamAttrDeleted = 0x80000000u;

// The fixed part of a message header; its subfields follow it directly.
struct JamMessageHeader {
  static constexpr size_t kSize = 76;
  static constexpr size_t kSignatureAt = 0;
  static constexpr size_t kRevisionAt = 4;
  static constexpr size_t kReservedWordAt = 6;
  static constexpr size_t kSubfieldLenAt = 8;
  static constexpr size_t kTimesReadAt = 12;
  static constexpr size_t kMsgIdCrcAt = 16;
  static constexpr size_t kReplyCrcAt = 20;
  static constexpr size_t kReplyToAt = 24;
  static constexpr size_t kFirstReplyAt = 28;
  static constexpr size_t kNextReplyAt = 32;
  static constexpr size_t kDateWrittenAt = 36;
  static constexpr size_t kDateReceivedAt = 40;
  static constexpr size_t kDateProcessedAt = 44;
  static constexpr size_t kMessageNumberAt = 48;
  static constexpr size_t kAttributeAt = 52;
  static constexpr size_t kAttribute2At = 56;
  static constexpr size_t kTextOffsetAt = 60;
  static constexpr size_t kTextLengthAt = 64;
  static constexpr size_t kPasswordCrcAt = 68;
  static constexpr size_t kCostAt = 72;

  uint8_t signature[4] = {0, 0, 0, 0};
  uint16_t revision = 0;
  uint16_t reserved_word = 0;
  uint32_t subfield_length = 0;
  uint32_t times_read = 0;
  uint32_t msgid_crc = 0;
  uint32_t reply_crc = 0;
  uint32_t reply_to = 0;
  uint32_t first_reply = 0;
  uint32_t next_reply = 0;
  uint32_t date_written = 0;
  uint32_t date_received = 0;
  uint32_t date_processed = 0;
  uint32_t message_number = 0;
  uint32_t attribute = 0;
  uint32_t attribute2 = 0;
  uint32_t text_offset = 0;
  uint32_t text_length = 0;
  uint32_t password_crc = 0;
  uint32_t cost = 0;

  bool HasSignature() const;
  void Load(const uint8_t* bytes);
  void Store(uint8_t* bytes) const;
};
static_assert(JamMessageHeader::kCostAt + 4 == JamMessageHeader::kSize);

// Subfields: an 8-byte head (16-bit id, 16 bits always 0 as written and
// ignored when read, 32-bit data length), then the data without terminator.
struct JamSubfieldHead {
  static constexpr size_t kSize = 8;
  static constexpr size_t kIdAt = 0;
  static constexpr size_t kIdHighAt = 2;
  static constexpr size_t kLengthAt = 4;
};
static_assert(JamSubfieldHead::kLengthAt + 4 == JamSubfieldHead::kSize);

// The room for subfields behind one header: all subfields of a message
// together stay below this many bytes.
inline constexpr size_t kJamSubfieldRoom = 4000;

// Subfield ids.
inline constexpr uint16_t kJamSfOrigAddr = 0;
inline constexpr uint16_t kJamSfDestAddr = 1;
inline constexpr uint16_t kJamSfSender = 2;
inline constexpr uint16_t kJamSfRecipient = 3;
inline constexpr uint16_t kJamSfMsgId = 4;
inline constexpr uint16_t kJamSfReplyId = 5;
inline constexpr uint16_t kJamSfSubject = 6;
inline constexpr uint16_t kJamSfPid = 7;
inline constexpr uint16_t kJamSfTrace = 8;
inline constexpr uint16_t kJamSfAttachedFile = 9;
inline constexpr uint16_t kJamSfRequestedFile = 11;
inline constexpr uint16_t kJamSfControlLine = 2000;
inline constexpr uint16_t kJamSfSeenBy = 2001;
inline constexpr uint16_t kJamSfPath = 2002;
inline constexpr uint16_t kJamSfFlags = 2003;

// One record of the index file.
struct JamIndexRecord {
  static constexpr size_t kSize = 8;
  static constexpr size_t kToCrcAt = 0;
  static constexpr size_t kHeaderOffsetAt = 4;

  uint32_t to_crc = 0;
  uint32_t header_offset = 0;

  // A deleted message's record holds 0xFFFFFFFF in both fields.
  static constexpr uint32_t kDeleted = 0xFFFFFFFFu;
  // The message is there for the cursor: a header offset below 2^31 and a
  // recipient checksum other than 0xFFFFFFFF.
  bool Exists() const { return header_offset < 0x80000000u && to_crc != 0xFFFFFFFFu; }

  void Load(const uint8_t* bytes);
  void Store(uint8_t* bytes) const;
};
static_assert(JamIndexRecord::kHeaderOffsetAt + 4 == JamIndexRecord::kSize);

// One record of the last-read file, one per user.
struct JamLastReadRecord {
  static constexpr size_t kSize = 16;
  static constexpr size_t kUserCrcAt = 0;
  static constexpr size_t kUserIdAt = 4;
  static constexpr size_t kLastReadAt = 8;
  static constexpr size_t kHighReadAt = 12;

  uint32_t user_crc = 0;
  uint32_t user_id = 0;
  uint32_t last_read = 0;
  uint32_t high_read = 0;

  void Load(const uint8_t* bytes);
  void Store(uint8_t* bytes) const;
};
static_assert(JamLastReadRecord::kHighReadAt + 4 == JamLastReadRecord::kSize);

}  // namespace msgbase
