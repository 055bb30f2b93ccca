/*
 * Copies the area's records between raw bytes and structs, field by field at the offsets named in
 * the header, so neither struct padding nor the machine's byte order reaches the disk. Each Load
 * and Store pair must cover the same fields, or a record read and written back would lose data.
 * The caller supplies a buffer of at least the record's kSize, as no length is checked here.
 */
#include "msgbase/jam/jam_records.h"

#include <cstring>

#include "msgbase/text_date.h"

namespace msgbase {

// Looks at the raw block because the struct keeps no signature of its own; Load does not test it
// either.
bool JamHeaderInfo::HasSignature(const uint8_t* block) const {
  return std::memcmp(block + kSignatureAt, kJamSignature, 4) == 0;
}

void JamHeaderInfo::Load(const uint8_t* block) {
  creation_time = GetU32(block + kCreationTimeAt);
  mod_counter = GetU32(block + kModCounterAt);
  active_msgs = GetU32(block + kActiveMsgsAt);
  password_crc = GetU32(block + kPasswordCrcAt);
  base_msg_num = GetU32(block + kBaseMsgNumAt);
}

// Bytes 24 to 1023 stay as the caller's block has them, so pass the block that was read, or a
// cleared one for a new area.
void JamHeaderInfo::Store(uint8_t* block) const {
  std::memcpy(block + kSignatureAt, kJamSignature, 4);
  PutU32(block + kCreationTimeAt, creation_time);
  PutU32(block + kModCounterAt, mod_counter);
  PutU32(block + kActiveMsgsAt, active_msgs);
  PutU32(block + kPasswordCrcAt, password_crc);
  PutU32(block + kBaseMsgNumAt, base_msg_num);
}

// False for a header just constructed, whose signature bytes are all zero.
bool JamMessageHeader::HasSignature() const {
  return std::memcmp(signature, kJamSignature, 4) == 0;
}

void JamMessageHeader::Load(const uint8_t* p) {
  std::memcpy(signature, p + kSignatureAt, 4);
  revision = GetU16(p + kRevisionAt);
  reserved_word = GetU16(p + kReservedWordAt);
  subfield_length = GetU32(p + kSubfieldLenAt);
  times_read = GetU32(p + kTimesReadAt);
  msgid_crc = GetU32(p + kMsgIdCrcAt);
  reply_crc = GetU32(p + kReplyCrcAt);
  reply_to = GetU32(p + kReplyToAt);
  first_reply = GetU32(p + kFirstReplyAt);
  next_reply = GetU32(p + kNextReplyAt);
  date_written = GetU32(p + kDateWrittenAt);
  date_received = GetU32(p + kDateReceivedAt);
  date_processed = GetU32(p + kDateProcessedAt);
  message_number = GetU32(p + kMessageNumberAt);
  attribute = GetU32(p + kAttributeAt);
  attribute2 = GetU32(p + kAttribute2At);
  text_offset = GetU32(p + kTextOffsetAt);
  text_length = GetU32(p + kTextLengthAt);
  password_crc = GetU32(p + kPasswordCrcAt);
  cost = GetU32(p + kCostAt);
}

// Writes the signature held in the struct, unlike the header-info block's Store, so a new header
// needs it filled in first.
void JamMessageHeader::Store(uint8_t* p) const {
  std::memcpy(p + kSignatureAt, signature, 4);
  PutU16(p + kRevisionAt, revision);
  PutU16(p + kReservedWordAt, reserved_word);
  PutU32(p + kSubfieldLenAt, subfield_length);
  PutU32(p + kTimesReadAt, times_read);
  PutU32(p + kMsgIdCrcAt, msgid_crc);
  PutU32(p + kReplyCrcAt, reply_crc);
  PutU32(p + kReplyToAt, reply_to);
  PutU32(p + kFirstReplyAt, first_reply);
  PutU32(p + kNextReplyAt, next_reply);
  PutU32(p + kDateWrittenAt, date_written);
  PutU32(p + kDateReceivedAt, date_received);
  PutU32(p + kDateProcessedAt, date_processed);
  PutU32(p + kMessageNumberAt, message_number);
  PutU32(p + kAttributeAt, attribute);
  PutU32(p + kAttribute2At, attribute2);
  PutU32(p + kTextOffsetAt, text_offset);
  PutU32(p + kTextLengthAt, text_length);
  PutU32(p + kPasswordCrcAt, password_crc);
  PutU32(p + kCostAt, cost);
}

void JamIndexRecord::Load(const uint8_t* p) {
  to_crc = GetU32(p + kToCrcAt);
  header_offset = GetU32(p + kHeaderOffsetAt);
}

// For a deleted message the caller sets both fields to kDeleted beforehand; nothing is translated
// here.
void JamIndexRecord::Store(uint8_t* p) const {
  PutU32(p + kToCrcAt, to_crc);
  PutU32(p + kHeaderOffsetAt, header_offset);
}

void JamLastReadRecord::Load(const uint8_t* p) {
  user_crc = GetU32(p + kUserCrcAt);
  user_id = GetU32(p + kUserIdAt);
  last_read = GetU32(p + kLastReadAt);
  high_read = GetU32(p + kHighReadAt);
}

void JamLastReadRecord::Store(uint8_t* p) const {
  PutU32(p + kUserCrcAt, user_crc);
  PutU32(p + kUserIdAt, user_id);
  PutU32(p + kLastReadAt, last_read);
  PutU32(p + kHighReadAt, high_read);
}

}  // namespace msgbase
