// SquishBase: the reading side. The cursor is a position in the index (1 to
// the message count); the numbers callers see are unique ids. Reads stay inside
// what the frame and the file hold: a message length beyond the frame or below
// the message header, and control information longer than what was read, only
// shorten the text.
#include <algorithm>
#include <cstring>

#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_hash.h"
#include "msgbase/squish/squish_stamp.h"
#include "msgbase/text_date.h"
#include "platform/dos_error.h"

namespace msgbase {
namespace {

constexpr uint32_t kNoMessage = 0xFFFFFFFFu;
constexpr size_t kSearchNameLength = 35;

}  // namespace

void SquishBase::ReloadForReading() {
  // Under this object's own lock the index in memory is the newest there is
  // (it may hold messages not yet written back): it is not read again.
  if (locked_) {
    ReadIndexRecords();
    return;
  }
  if (IsOpen(data_)) {
    // The count must belong with the index that is read next.
    SquishBaseHeader before = header_;
    if (ReadBaseHeader() != 0) header_ = before;
    uint64_t size = 0;
    if (Check(FileSizeChecked(data_, &size))) data_size_ = size;
  }
  LoadIndex(true);
}

bool SquishBase::CurrentInIndex() {
  return current_ >= 1 && current_ <= IndexCount() && ReadIndexRecords();
}

uint32_t SquishBase::GetMessageNumber() {
  return CurrentInIndex() ? index_[current_ - 1].unique_id : kNoMessage;
}
uint32_t SquishBase::GetCurrentPosition() { return GetMessageNumber(); }
void SquishBase::SetCurrentPosition(uint32_t position) { SeekFrom(position); }
uint32_t SquishBase::GetDisplayNumber() { return current_; }
uint32_t SquishBase::GetHighestNumber() { return header_.next_unique_id - 1; }
uint16_t SquishBase::GetSubAreaNumber() { return 0; }

void SquishBase::SeekFrom(uint32_t number) {
  ReloadForReading();
  current_ = 1;
  uint32_t count = ReadIndexRecords() ? IndexCount() : 0;
  while (current_ <= count && index_[current_ - 1].unique_id < number) ++current_;
}

void SquishBase::SeekForward() {
  if (current_ < UINT32_MAX) ++current_;
}

void SquishBase::SeekBackward() { current_ = current_ < 2 ? 0 : current_ - 1; }

bool SquishBase::SeekSucceeded() { return CurrentInIndex(); }

void SquishBase::LoadHeader() {
  status_ = 0;
  frame_ = SquishFrameHeader();
  message_ = SquishMessageHeader();
  text_read_ = 0;
  if (!CurrentInIndex()) {
    loaded_offset_ = kNoMessage;
    loaded_unique_id_ = 0;
    status_ = platform::kDosDiskReadError;
    return;
  }
  loaded_offset_ = index_[current_ - 1].frame;
  loaded_unique_id_ = index_[current_ - 1].unique_id;
  SquishFrameHeader f;
  uint16_t rc = ReadFrame(loaded_offset_, &f);
  if (rc == 0 && (f.id != kSquishFrameId || f.frame_type != kSquishFrameMessage)) {
    rc = kSquishErrDamaged;
  }
  if (rc != 0) {
    status_ = rc;
    return;
  }
  uint8_t buffer[kSquishMessageHeaderSize];
  if (!Check(SeekChecked(data_, static_cast<uint64_t>(loaded_offset_) + frame_header_size_)) ||
      !Check(ReadBlockRetry(data_, buffer, sizeof buffer))) {
    status_ = LastFileErrorOr(platform::kDosDiskReadError);
    return;
  }
  frame_ = f;
  LoadSquishMessageHeader(buffer, &message_);
}

void SquishBase::BeginTextRead() {
  text_read_ = 0;
  read_position_ = 1;
  text_end_ = false;
  LineUnterminated = false;
  if (frame_.id != kSquishFrameId) {
    text_end_ = true;
    return;
  }
  uint32_t length = std::min(frame_.message_length, frame_.frame_length);
  length = length > kSquishMessageHeaderSize ? length - kSquishMessageHeaderSize : 0;
  length = std::min<uint32_t>(length, kSquishTextRoom);
  if (length > 0) {
    size_t got = 0;
    uint64_t at = static_cast<uint64_t>(loaded_offset_) + frame_header_size_ + kSquishMessageHeaderSize;
    if (!Check(SeekChecked(data_, at)) || !Check(ReadBlockRetry(data_, text_.get(), length, &got))) {
      status_ = LastFileErrorOr(platform::kDosDiskReadError);
      got = 0;
    }
    text_read_ = static_cast<uint32_t>(got);
  }
  // The control information is skipped.
  read_position_ = frame_.control_length < text_read_ ? frame_.control_length + 1 : text_read_ + 1;
}

char SquishBase::GetTextChar() {
  if (read_position_ >= 1 && read_position_ <= text_read_ && text_[read_position_ - 1] != 0) {
    return static_cast<char>(text_[read_position_++ - 1]);
  }
  text_end_ = true;
  return 0;
}

bool SquishBase::TextAtEnd() { return text_end_; }
uint32_t SquishBase::GetTextPosition() { return read_position_; }
void SquishBase::SetTextPosition(uint32_t position) { read_position_ = position; }

std::string SquishBase::GetTextLine(uint16_t max_length) {
  // The first character is taken before the end of the text is tested; at the
  // end that read gives nothing and moves nothing, so the common line reader
  // does the rest.
  if (TextAtEnd()) {
    GetTextChar();
    return std::string();
  }
  return MsgBase::GetTextLine(max_length);
}

std::string SquishBase::GetFromName() {
  return FromFixedField(message_.from, SquishMessageHeader::kNameSize - 1);
}
std::string SquishBase::GetToName() {
  return FromFixedField(message_.to, SquishMessageHeader::kNameSize - 1);
}
std::string SquishBase::GetSubject() {
  return FromFixedField(message_.subject, SquishMessageHeader::kSubjectSize);
}
std::string SquishBase::GetDateText() { return DateText(SquishStampPacked(message_.date_written)); }
std::string SquishBase::GetTimeText() { return TimeText(SquishStampPacked(message_.date_written)); }
uint32_t SquishBase::GetReplyTo() { return message_.reply_to; }
uint32_t SquishBase::GetFirstReply() { return message_.replies[0]; }
void SquishBase::GetOrigAddr(NetAddress& a) { a = message_.orig; }
void SquishBase::GetDestAddr(NetAddress& a) { a = message_.dest; }

bool SquishBase::HasLocalFlag() { return (message_.attribute & kSquishAttrLocal) != 0; }
bool SquishBase::HasCrashFlag() { return (message_.attribute & kSquishAttrCrash) != 0; }
bool SquishBase::HasKillSentFlag() { return (message_.attribute & kSquishAttrKillSent) != 0; }
bool SquishBase::HasSentFlag() { return (message_.attribute & kSquishAttrSent) != 0; }
bool SquishBase::HasFileAttachFlag() { return (message_.attribute & kSquishAttrFileAttach) != 0; }
bool SquishBase::HasReceiptReqFlag() { return (message_.attribute & kSquishAttrReceiptReq) != 0; }
bool SquishBase::HasAuditReqFlag() { return (message_.attribute & kSquishAttrAuditReq) != 0; }
bool SquishBase::HasIsReceiptFlag() { return (message_.attribute & kSquishAttrIsReceipt) != 0; }
bool SquishBase::HasFileReqFlag() { return (message_.attribute & kSquishAttrFileRequest) != 0; }
bool SquishBase::HasReceivedFlag() { return (message_.attribute & kSquishAttrReceived) != 0; }
bool SquishBase::HasPrivateFlag() { return (message_.attribute & kSquishAttrPrivate) != 0; }
// A deleted message no longer exists.
bool SquishBase::HasDeletedFlag() { return false; }
bool SquishBase::HasEchoFlag() { return (message_.attribute & kSquishAttrScanned) == 0; }

void SquishBase::FindToNameFirst(std::string_view name1, std::string_view name2) {
  current_ = 0;
  ReloadForReading();
  search_name1_ = UpperText(name1.substr(0, kSearchNameLength));
  search_name2_ = UpperText(name2.substr(0, kSearchNameLength));
  search_hash1_ = SquishHash(search_name1_);
  search_hash2_ = SquishHash(search_name2_);
  FindToNameNext();
}

void SquishBase::FindToNameNext() {
  for (;;) {
    uint32_t count = ReadIndexRecords() ? IndexCount() : 0;
    if (current_ < UINT32_MAX) ++current_;
    while (current_ <= count && index_[current_ - 1].hash != search_hash1_ &&
           index_[current_ - 1].hash != search_hash2_) {
      ++current_;
    }
    if (current_ > count) return;
    LoadHeader();
    if (status_ != 0 || HasReceivedFlag()) continue;
    std::string to = UpperText(GetToName());
    if (to == search_name1_ || to == search_name2_) return;
  }
}

bool SquishBase::FindToNameSucceeded() { return CurrentInIndex(); }

uint16_t SquishBase::RewriteHeader() {
  const uint64_t mark = OperationMark();
  return Settle(mark, RewriteHeaderSteps(), kSquishErrLock, location_);
}

uint16_t SquishBase::RewriteHeaderSteps() {
  status_ = 0;
  if (frame_.id != kSquishFrameId || loaded_offset_ == kNoMessage) {
    status_ = kSquishErrDamaged;  // no message loaded: nothing to write
    return status_;
  }
  status_ = UnderUpdateLock([this] { return RewriteLocked(); });
  return status_;
}

// The header of the loaded message written back, under the lock.
uint16_t SquishBase::RewriteLocked() {
  uint16_t rc = stale_code_;
  if (rc == 0 && !ReadIndexRecords()) rc = status_ != 0 ? status_ : kSquishErrNoIndex;
  uint32_t at = 0;
  uint32_t count = IndexCount();
  if (rc == 0) {
    // Under the lock: the message must still be where it was loaded from
    // (another writer may have purged it and given its frame to another one).
    while (at < count && index_[at].frame != loaded_offset_) ++at;
    SquishFrameHeader f;
    if (at == count || index_[at].unique_id != loaded_unique_id_ ||
        CheckedFrame(loaded_offset_, kSquishFrameMessage, &f) != 0) {
      rc = kSquishErrDamaged;
    } else {
      // The frame header stands as it is on disk: its links may have changed
      // since it was loaded, and nothing of it is the caller's to change.
      frame_ = f;
      uint8_t buffer[kSquishMessageHeaderSize];
      StoreSquishMessageHeader(message_, buffer);
      rc = WriteAt(static_cast<uint64_t>(loaded_offset_) + frame_header_size_, buffer, sizeof buffer);
    }
  }
  if (rc == 0) {
    uint32_t hash = HasReceivedFlag() ? 0 : SquishHash(GetToName());
    if (index_[at].hash != hash) {
      index_[at].hash = hash;
      MarkIndexDirty(at);
    }
  }
  return rc;
}

uint16_t SquishBase::DeleteCurrent() {
  const uint64_t mark = OperationMark();
  return Settle(mark, DeleteCurrentSteps(), kSquishErrLock, location_);
}

uint16_t SquishBase::DeleteCurrentSteps() {
  if (frame_.id != kSquishFrameId || loaded_offset_ == kNoMessage) {
    status_ = kSquishErrDamaged;
    return status_;
  }
  status_ = 0;
  uint16_t rc = DeleteByUniqueId(loaded_unique_id_);
  if (rc == 0) frame_ = SquishFrameHeader();  // gone: nothing is loaded any more
  return rc;
}

uint32_t SquishBase::GetLastReadFor(uint32_t user) {
  uint64_t offset = static_cast<uint64_t>(user) * 4;
  std::string name = FileName(".sql");
  int64_t size = FileSizeByName(name);
  if (size < 0 || static_cast<uint64_t>(size) < offset + 4) return 0;
  uint8_t buffer[4];
  if (CheckCode(ReadRecordAt(name, buffer, sizeof buffer, offset)) != 0) return 0;
  return GetU32(buffer);
}

void SquishBase::PutLastReadFor(uint32_t user, uint32_t number) {
  uint64_t offset = static_cast<uint64_t>(user) * 4;
  std::string name = FileName(".sql");
  int64_t size = FileSizeByName(name);
  if (size < 0 || static_cast<uint64_t>(size) < offset + 4) {
    uint16_t rc = CheckCode(ExtendFile(name, offset + 4));
    if (rc != 0) {
      status_ = rc;
      return;
    }
  }
  uint8_t buffer[4];
  PutU32(buffer, number);
  uint16_t rc = CheckCode(WriteRecordAt(name, buffer, sizeof buffer, offset));
  if (rc != 0) status_ = rc;
}

}  // namespace msgbase
