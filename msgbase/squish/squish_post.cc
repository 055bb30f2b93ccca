// SquishBase: building a new message and saving it. A message frame's room is
// the 238-byte message header followed by the text (no control information is
// written: control lines stay in the text with their ^A). The frame is a free
// frame of larger room when one is found among the first 500 of the free chain
// (smallest room first), else a new frame at the end of the data file. After
// the save the oldest messages beyond the area's maximum are purged, leaving
// the skip count's oldest alone.
#include <algorithm>
#include <cstring>
#include <new>

#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_hash.h"
#include "msgbase/squish/squish_stamp.h"
#include "msgbase/text_date.h"
#include "platform/dos_error.h"

namespace msgbase {

void SquishBase::BeginNewMessage() {
  frame_ = SquishFrameHeader();
  message_ = SquishMessageHeader();
  text_count_ = 0;
  date_text_.clear();
  time_text_.clear();
}

void SquishBase::PutFromName(std::string_view s) {
  ToFixedField(s, SquishMessageHeader::kNameSize - 1, message_.from);
}
void SquishBase::PutToName(std::string_view s) {
  ToFixedField(s, SquishMessageHeader::kNameSize - 1, message_.to);
}
void SquishBase::PutSubject(std::string_view s) {
  ToFixedField(s, SquishMessageHeader::kSubjectSize, message_.subject);
}
void SquishBase::PutDateText(std::string_view s) { date_text_ = std::string(s.substr(0, 8)); }
void SquishBase::PutTimeText(std::string_view s) { time_text_ = std::string(s.substr(0, 8)); }
void SquishBase::PutOrigAddr(const NetAddress& a) { message_.orig = a; }
void SquishBase::PutDestAddr(const NetAddress& a) { message_.dest = a; }
void SquishBase::PutReplyTo(uint32_t n) { message_.reply_to = n; }
void SquishBase::PutFirstReply(uint32_t n) { message_.replies[0] = n; }

void SquishBase::SetAttribute(uint32_t bit, bool on) {
  if (on) {
    message_.attribute |= bit;
  } else {
    message_.attribute &= ~bit;
  }
}

void SquishBase::PutLocalFlag(bool b) { SetAttribute(kSquishAttrLocal, b); }
void SquishBase::PutReceivedFlag(bool b) { SetAttribute(kSquishAttrReceived, b); }
void SquishBase::PutPrivateFlag(bool b) { SetAttribute(kSquishAttrPrivate, b); }
void SquishBase::PutCrashFlag(bool b) { SetAttribute(kSquishAttrCrash, b); }
void SquishBase::PutKillSentFlag(bool b) { SetAttribute(kSquishAttrKillSent, b); }
void SquishBase::PutSentFlag(bool b) { SetAttribute(kSquishAttrSent, b); }
void SquishBase::PutFileAttachFlag(bool b) { SetAttribute(kSquishAttrFileAttach, b); }
void SquishBase::PutReceiptReqFlag(bool b) { SetAttribute(kSquishAttrReceiptReq, b); }
void SquishBase::PutAuditReqFlag(bool b) { SetAttribute(kSquishAttrAuditReq, b); }
void SquishBase::PutIsReceiptFlag(bool b) { SetAttribute(kSquishAttrIsReceipt, b); }
void SquishBase::PutFileReqFlag(bool b) { SetAttribute(kSquishAttrFileRequest, b); }
// The mark is "already scanned": a message for export has it clear.
void SquishBase::PutEchoFlag(bool b) { SetAttribute(kSquishAttrScanned, !b); }
void SquishBase::SetMailKind(uint8_t) {}

void SquishBase::AppendChar(char c) {
  if (text_count_ < kSquishTextRoom) text_[text_count_++] = static_cast<uint8_t>(c);
}

uint16_t SquishBase::SaveMessage() {
  const uint64_t mark = OperationMark();
  return Settle(mark, SaveMessageSteps(), kSquishErrLock, location_);
}

uint16_t SquishBase::SaveMessageSteps() {
  AppendChar(0);
  BrokenDateTime written = SquishDateFromTexts(date_text_, time_text_);
  ToFixedField(SquishDateText(written, time_text_), SquishMessageHeader::kDateTextSize,
               message_.date_text);
  message_.date_written = SquishStamp(SquishPack(written));
  message_.date_arrived = SquishStamp(NowPacked());

  // The message is only stored once the index and the base header say so.
  return UnderUpdateLock([this] { return SaveLocked(); });
}

// Room in the in-memory index for the new record, and the end of the message
// chain that the new frame will be linked behind (in *last).
uint16_t SquishBase::CheckChainEnd(uint32_t count, SquishFrameHeader* last) {
  if (!index_) return kSquishErrNoIndex;
  if (index_loaded_ < count || count == UINT32_MAX) return kSquishErrDamaged;
  if (!EnsureIndexRoom(count + 1)) return kSquishErrNoIndex;
  if (header_.last_frame != 0) {
    if (CheckedFrame(header_.last_frame, kSquishFrameMessage, last) != 0 ||
        (last->next != 0 && !TakeBackDeadLink(last))) {
      return kSquishErrDamaged;
    }
  } else if (count != 0 || header_.first_frame != 0) {
    return kSquishErrDamaged;
  }
  return 0;
}

// The frame's bytes (frame header, message header, text) into the free frame
// free_list_[reuse]: the room first, since until the frame leaves the free chain
// nothing else changes; then its frame header.
uint16_t SquishBase::PlaceInFreeFrame(int reuse, uint8_t* bytes, uint32_t needed,
                                      SquishFrameHeader& fresh, uint32_t* offset) {
  const size_t head = frame_header_size_;
  *offset = free_list_[reuse].offset;
  SquishFrameHeader old;
  uint16_t rc = ReadFrame(*offset, &old);
  if (rc == 0) rc = WriteAt(static_cast<uint64_t>(*offset) + head, bytes + head, needed);
  if (rc == 0) rc = UnlinkFreeFrame(*offset, old);
  if (rc != 0) return rc;
  free_list_[reuse] = FreeEntry();
  fresh.frame_length = old.frame_length;
  StoreSquishFrameHeader(fresh, bytes);
  // A failure here leaves the frame out of the free chain and on no chain:
  // wasted, not harmful.
  return WriteAt(*offset, bytes, kSquishFrameHeaderSize);
}

// The frame as a new one at the end of the data file. Bytes behind the base
// header's end of file were left by a writer that died before its release (a
// frame cut short, or one whose link was taken back): nothing counts them, and
// no other writer is at work while the lock is held, so they are cut off and the
// frames stay laid end to end. A write that fails is taken back.
uint16_t SquishBase::PlaceAtEnd(uint8_t* bytes, uint32_t needed, SquishFrameHeader& fresh,
                                uint32_t* offset) {
  const size_t head = frame_header_size_;
  const uint64_t place = std::max<uint64_t>(header_.end_of_file, header_length_);
  if (data_size_ > place) {
    if (!Check(SeekChecked(data_, place)) || !Check(TruncateChecked(data_))) return LastFileError();
    data_size_ = place;
  }
  if (place + head + needed > UINT32_MAX) return platform::kDosDiskWriteError;
  *offset = static_cast<uint32_t>(place);
  fresh.frame_length = needed;
  StoreSquishFrameHeader(fresh, bytes);
  const uint16_t rc = WriteAt(*offset, bytes, head + needed);
  if (rc != 0) {
    if (Check(SeekChecked(data_, data_size_))) Check(TruncateChecked(data_));
    return rc;
  }
  data_size_ = std::max<uint64_t>(data_size_, place + head + needed);
  return 0;
}

// The link from the old end of the chain comes last: until it is written the
// frame is on no chain. Then the base header and the index in memory, which the
// release writes.
uint16_t SquishBase::LinkAndCount(uint32_t count, SquishFrameHeader& last, uint32_t offset,
                                  bool at_end, uint32_t needed, const SquishFrameHeader& fresh) {
  if (header_.last_frame != 0) {
    last.next = offset;
    const uint16_t rc = WriteFrame(header_.last_frame, last);
    if (rc != 0) return rc;
  } else {
    header_.first_frame = offset;
  }
  header_.last_frame = offset;
  if (at_end) header_.end_of_file = offset + static_cast<uint32_t>(frame_header_size_) + needed;

  SquishIndexRecord& record = IndexAt(count);
  record.frame = offset;
  record.unique_id = header_.next_unique_id;
  record.hash = SquishHash(FromFixedField(message_.to, SquishMessageHeader::kNameSize - 1));
  index_loaded_ = count + 1;
  MarkIndexDirty(count);
  header_.message_count = count + 1;
  header_.next_unique_id += 1;
  header_.highest_message = header_.message_count;
  frame_ = fresh;
  loaded_offset_ = offset;
  loaded_unique_id_ = record.unique_id;
  return 0;
}

// Under the update lock: the chain's end checked, the frame placed (a free frame
// or the end of the file), linked and counted, then the purge to the maximum.
uint16_t SquishBase::SaveLocked() {
  if (stale_code_ != 0) return stale_code_;
  const uint32_t count = header_.message_count;
  SquishFrameHeader last;
  uint16_t rc = CheckChainEnd(count, &last);
  if (rc != 0) {
    status_ = rc;
    return rc;
  }

  const uint32_t needed = text_count_ + static_cast<uint32_t>(kSquishMessageHeaderSize);
  SquishFrameHeader fresh;
  fresh.id = kSquishFrameId;
  fresh.next = 0;
  fresh.prev = header_.last_frame;
  fresh.message_length = needed;
  fresh.control_length = 0;
  fresh.frame_type = kSquishFrameMessage;

  // The bytes of the frame: the frame header (with the area's frame header
  // size), the message header, the text.
  const size_t head = frame_header_size_;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[head + needed]);
  if (!bytes) {
    status_ = platform::kDosNotEnoughMemory;
    return status_;
  }
  std::memset(bytes.get(), 0, head);
  StoreSquishMessageHeader(message_, bytes.get() + head);
  std::memcpy(bytes.get() + head + kSquishMessageHeaderSize, text_.get(), text_count_);

  uint32_t offset = 0;
  const int reuse = ChooseFreeFrame(needed);
  rc = reuse >= 0 ? PlaceInFreeFrame(reuse, bytes.get(), needed, fresh, &offset)
                  : PlaceAtEnd(bytes.get(), needed, fresh, &offset);
  if (rc == 0) {
    appended_ = true;
    rc = LinkAndCount(count, last, offset, reuse < 0, needed, fresh);
  }
  if (rc != 0) {
    status_ = rc;
    return rc;
  }

  PurgeToMaximum();
  current_ = header_.message_count;
  return 0;
}

// The link from the last message frame is written just before the index and
// the base header. A writer that died in between left the chain running on
// to its frame (whole: it was written before the link), which the base header
// and the index do not count, so its save never happened. Under the lock that
// link is taken back: the frame stays on no chain, and this save links behind
// the frame the base header names. Anything else behind the last frame is damage.
bool SquishBase::TakeBackDeadLink(SquishFrameHeader* last) {
  SquishFrameHeader dead;
  if (CheckedFrame(last->next, kSquishFrameMessage, &dead) != 0 || dead.prev != header_.last_frame ||
      dead.next != 0) {
    return false;
  }
  last->next = 0;
  return WriteFrame(header_.last_frame, *last) == 0;
}

void SquishBase::PurgeToMaximum() {
  const uint32_t maximum = header_.max_messages;
  const uint32_t skip = header_.skip_count;
  if (maximum == 0 || maximum <= skip || header_.message_count <= maximum) return;
  if (!ReadIndexRecords()) return;
  while (header_.message_count > maximum && skip < IndexCount()) {
    uint32_t before = header_.message_count;
    if (DeleteLocked(index_[skip].unique_id) != 0 || header_.message_count == before) break;
  }
}

}  // namespace msgbase
