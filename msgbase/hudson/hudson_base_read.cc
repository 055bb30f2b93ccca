// The reading side of HudsonBase: loading a header and its text, the seeks over
// msgidx.bbs, the name search over msgtoidx.bbs, rewriting and deleting the
// current message, counts and last-read records. Record counts and block numbers
// come from files that other programs write: every one is checked against what
// the files and the 64-block text buffer hold before it is used.
#include <algorithm>
#include <cstring>

#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_files.h"
#include "msgbase/text_date.h"
#include "platform/dos_error.h"

namespace msgbase {

using namespace hudson;

uint32_t HudsonBase::GetCurrentPosition() { return current_; }
void HudsonBase::SetCurrentPosition(uint32_t position) { current_ = position; }

void HudsonBase::LoadHeader() {
  read_error_ = 0;
  orig_point_ = dest_point_ = 0;
  if (!open_) {
    read_error_ = platform::kDosInvalidHandle;
    return;
  }
  uint8_t record[kHeaderSize];
  if (!Check(SeekChecked(header_file_, current_)) || !Check(ReadBlockRetry(header_file_, record, 1))) {
    read_error_ = LastFileError();
    header_ = HeaderRecord();
    return;
  }
  DecodeHeader(record, &header_);
}

void HudsonBase::BeginTextRead() {
  loaded_blocks_ = 0;
  read_block_ = read_position_ = 0;
  LineUnterminated = false;
  read_error_ = 0;
  if (!open_) {
    read_error_ = platform::kDosInvalidHandle;
    return;
  }
  size_t wanted = std::min<size_t>(header_.block_count, kMaxBlocks);
  if (wanted == 0) return;
  if (!Check(SeekChecked(text_file_, header_.first_block))) {
    read_error_ = kHudsonTextSeekError;
    return;
  }
  size_t got = 0;
  if (!Check(ReadBlockRetry(text_file_, text_.get(), wanted, &got))) got = 0;
  loaded_blocks_ = std::min(got, wanted);
  if (loaded_blocks_ < header_.block_count) read_error_ = kHudsonShortText;
}

// Moves the read cursor over blocks that are used up, so that it stands on the
// next character or past the last loaded block.
void HudsonBase::NormaliseReadCursor() {
  while (read_block_ < loaded_blocks_ && read_position_ >= Block(read_block_)[0]) {
    ++read_block_;
    read_position_ = 0;
  }
}

char HudsonBase::GetTextChar() {
  NormaliseReadCursor();
  if (read_block_ >= loaded_blocks_) return 0;
  char c = static_cast<char>(Block(read_block_)[1 + read_position_]);
  ++read_position_;
  return c;
}

bool HudsonBase::TextAtEnd() {
  NormaliseReadCursor();
  return read_block_ >= loaded_blocks_;
}

// Hudson text reads with the common line rules over the block buffer.
std::string HudsonBase::GetTextLine(uint16_t max_length) { return MsgBase::GetTextLine(max_length); }

uint32_t HudsonBase::GetTextPosition() {
  return static_cast<uint32_t>(read_block_ * kBlockSize + read_position_);
}

void HudsonBase::SetTextPosition(uint32_t position) {
  read_block_ = position / kBlockSize;
  read_position_ = position % kBlockSize;
  if (read_block_ >= loaded_blocks_) {
    read_block_ = loaded_blocks_;
    read_position_ = 0;
  } else if (read_position_ > Block(read_block_)[0]) {
    read_position_ = Block(read_block_)[0];
  }
}

// ---- Header fields of the current message ----

std::string HudsonBase::GetFromName() { return GetPascalText(header_.from_name.data(), kNameCapacity); }
std::string HudsonBase::GetToName() { return GetPascalText(header_.to_name.data(), kNameCapacity); }
std::string HudsonBase::GetSubject() { return GetPascalText(header_.subject.data(), kSubjectCapacity); }
uint16_t HudsonBase::GetCost() { return header_.cost; }
std::string HudsonBase::GetDateText() { return GetPascalText(header_.date.data(), kDateCapacity); }
std::string HudsonBase::GetTimeText() { return GetPascalText(header_.time.data(), kTimeCapacity); }
uint32_t HudsonBase::GetReplyTo() { return header_.reply_to; }
uint32_t HudsonBase::GetFirstReply() { return header_.first_reply; }
uint32_t HudsonBase::GetMessageNumber() { return header_.number; }

void HudsonBase::GetOrigAddr(NetAddress& a) {
  a = NetAddress{header_.orig_zone, header_.orig_net, header_.orig_node, orig_point_};
}
void HudsonBase::GetDestAddr(NetAddress& a) {
  a = NetAddress{header_.dest_zone, header_.dest_net, header_.dest_node, dest_point_};
}

bool HudsonBase::HasLocalFlag() { return header_.attributes & kAttrLocal; }
bool HudsonBase::HasCrashFlag() { return header_.net_attributes & kNetCrash; }
bool HudsonBase::HasKillSentFlag() { return header_.net_attributes & kNetKillSent; }
bool HudsonBase::HasSentFlag() { return header_.net_attributes & kNetSent; }
bool HudsonBase::HasFileAttachFlag() { return header_.net_attributes & kNetFileAttach; }
bool HudsonBase::HasReceiptReqFlag() { return header_.net_attributes & kNetReceiptReq; }
bool HudsonBase::HasAuditReqFlag() { return header_.net_attributes & kNetAuditReq; }
bool HudsonBase::HasIsReceiptFlag() { return header_.net_attributes & kNetIsReceipt; }
bool HudsonBase::HasFileReqFlag() { return header_.net_attributes & kNetFileReq; }
bool HudsonBase::HasReceivedFlag() { return header_.attributes & kAttrReceived; }
bool HudsonBase::HasPrivateFlag() { return header_.attributes & kAttrPrivate; }
bool HudsonBase::HasDeletedFlag() { return header_.attributes & kAttrDeleted; }
bool HudsonBase::HasEchoFlag() {
  return header_.attributes & (kAttrEchoPending | kAttrNetPending);
}
uint16_t HudsonBase::GetSubAreaNumber() { return header_.board; }
uint32_t HudsonBase::GetHighestNumber() { return counters_.high_number; }

// ---- Seeking over msgidx.bbs ----

// The index record of a header record, through the buffer of 250 records. A miss
// loads the 250 records from there on (or, going backward, up to there). False
// past the end of the file or when it cannot be read.
bool HudsonBase::IndexAt(uint32_t record, bool backward, IndexRecord* out) {
  if (record < index_first_ || record >= index_first_ + index_count_) {
    index_count_ = 0;
    if (!open_) return false;
    uint32_t first = record;
    if (backward) first = record >= kIndexChunk - 1 ? record - (kIndexChunk - 1) : 0;
    size_t got = 0;
    if (!Check(SeekChecked(index_, first)) ||
        !Check(ReadBlockRetry(index_, index_chunk_.get(), kIndexChunk, &got))) {
      read_error_ = LastFileError();
      return false;
    }
    index_first_ = first;
    index_count_ = static_cast<uint32_t>(std::min<size_t>(got, kIndexChunk));
    if (record < index_first_ || record >= index_first_ + index_count_) return false;
  }
  DecodeIndex(index_chunk_.get() + (record - index_first_) * kIndexSize, out);
  return true;
}

void HudsonBase::ScanForward(uint32_t from, uint32_t min_number) {
  seek_ok_ = false;
  IndexRecord r;
  uint32_t record = from;
  for (; IndexAt(record, false, &r); ++record) {
    if (r.board == board_ && r.number != kDeletedNumber && r.number >= min_number) {
      current_ = record;
      header_.number = r.number;  // known from the index before LoadHeader
      seek_ok_ = true;
      return;
    }
  }
  current_ = record;  // past the last record, where SeekBackward starts from
}

void HudsonBase::SeekFrom(uint32_t number) {
  read_error_ = 0;
  index_count_ = 0;  // the file may have grown since the last look
  ScanForward(0, number);
}

void HudsonBase::SeekForward() {
  read_error_ = 0;
  ScanForward(current_ + 1, 0);
}

void HudsonBase::SeekBackward() {
  read_error_ = 0;
  seek_ok_ = false;
  IndexRecord r;
  for (uint32_t record = current_; record > 0;) {
    --record;
    if (!IndexAt(record, true, &r)) continue;
    if (r.board == board_ && r.number != kDeletedNumber) {
      current_ = record;
      header_.number = r.number;
      seek_ok_ = true;
      return;
    }
  }
  current_ = 0;
}

bool HudsonBase::SeekSucceeded() { return seek_ok_; }

// ---- The name search over msgtoidx.bbs ----

void HudsonBase::FindNextName(uint32_t from) {
  find_ok_ = false;
  read_error_ = 0;
  if (!open_) {
    read_error_ = kHudsonSearchReadError;
    return;
  }
  index_count_ = 0;
  for (uint32_t first = from;; first += kToIndexChunk) {
    size_t got = 0;
    if (!Check(SeekChecked(to_index_, first)) ||
        !Check(ReadBlockRetry(to_index_, to_index_chunk_.get(), kToIndexChunk, &got))) {
      read_error_ = kHudsonSearchReadError;
      return;
    }
    got = std::min<size_t>(got, kToIndexChunk);
    for (size_t i = 0; i < got; ++i) {
      std::string name =
          UpperText(GetPascalText(to_index_chunk_.get() + i * kToIndexSize, kNameCapacity));
      bool match = (!find_name1_.empty() && name == find_name1_) ||
                   (!find_name2_.empty() && name == find_name2_);
      if (!match) continue;
      IndexRecord r;
      uint32_t record = first + static_cast<uint32_t>(i);
      if (IndexAt(record, false, &r) && r.board == board_ && r.number != kDeletedNumber) {
        current_ = record;
        header_.number = r.number;
        find_ok_ = true;
        return;
      }
    }
    if (got < kToIndexChunk) return;
  }
}

void HudsonBase::FindToNameFirst(std::string_view name1, std::string_view name2) {
  find_name1_ = UpperText(name1);
  find_name2_ = UpperText(name2);
  FindNextName(0);
}

void HudsonBase::FindToNameNext() { FindNextName(current_ + 1); }

bool HudsonBase::FindToNameSucceeded() { return find_ok_; }

// ---- Rewriting and deleting ----

// The header, recipient and index records of the current message, as the header
// now stands. Only a record that exists is written: writing past the end would
// leave the three files of different lengths.
uint16_t HudsonBase::WriteCurrentRecords() {
  uint64_t headers = 0;
  if (!Check(FileSizeChecked(header_file_, &headers))) return LastFileError();
  if (current_ >= headers) return kHudsonNoRecord;
  uint8_t record[kHeaderSize];
  EncodeHeader(header_, record);
  if (!Check(SeekChecked(header_file_, current_)) || !Check(WriteBlockRetry(header_file_, record, 1))) {
    return LastFileError();
  }
  uint8_t to[kToIndexSize];
  std::memcpy(to, header_.to_name.data(), kToIndexSize);
  if (header_.attributes & kAttrDeleted) {
    std::memset(to, 0, kToIndexSize);
    PutPascalText(to, kNameCapacity, "* Deleted *");
  } else if (header_.attributes & kAttrReceived) {
    std::memset(to, 0, kToIndexSize);
    PutPascalText(to, kNameCapacity, "* Received *");
  }
  if (!Check(SeekChecked(to_index_, current_)) || !Check(WriteBlockRetry(to_index_, to, 1))) {
    return LastFileError();
  }
  uint8_t index[kIndexSize];
  uint16_t number = (header_.attributes & kAttrDeleted) ? kDeletedNumber : header_.number;
  EncodeIndex(IndexRecord{number, header_.board}, index);
  if (!Check(SeekChecked(index_, current_)) || !Check(WriteBlockRetry(index_, index, 1))) {
    return LastFileError();
  }
  index_count_ = 0;
  return 0;
}

uint16_t HudsonBase::RewriteHeader() {
  const uint64_t mark = OperationMark();
  return Settle(mark, RewriteHeaderSteps(), kHudsonLockFailed, directory_);
}

uint16_t HudsonBase::RewriteHeaderSteps() {
  if (!open_) return platform::kDosInvalidHandle;
  return WriteCurrentRecords();
}

uint16_t HudsonBase::DeleteCurrent() {
  const uint64_t mark = OperationMark();
  return Settle(mark, DeleteCurrentSteps(), kHudsonLockFailed, directory_);
}

uint16_t HudsonBase::DeleteCurrentSteps() {
  if (!open_) return platform::kDosInvalidHandle;
  return UnderUpdateLock([this]() -> uint16_t {
    // The header as it is on disk now: another program may have deleted it.
    LoadHeader();
    uint16_t result = read_error_;
    bool was_deleted = header_.attributes & kAttrDeleted;
    if (result == 0) {
      header_.attributes |= kAttrDeleted;
      result = WriteCurrentRecords();
    }
    if (result == 0 && !was_deleted) {
      if (counters_.total > 0) --counters_.total;
      if (header_.board >= 1 && header_.board <= kBoards && counters_.board_count[header_.board - 1] > 0) {
        --counters_.board_count[header_.board - 1];
      }
    }
    return result;
  });
}

// ---- Counts and last-read records ----

uint32_t HudsonBase::CountMessages() {
  if (board_ < 1 || board_ > kBoards) return 0;
  if (open_) {
    uint8_t record[kInfoSize];
    if (Check(SeekChecked(info_, 0)) && Check(ReadBlockRetry(info_, record, 1))) {
      InfoRecord fresh;
      DecodeInfo(record, &fresh);
      return fresh.board_count[board_ - 1];
    }
  }
  return counters_.board_count[board_ - 1];
}

uint32_t HudsonBase::GetLastReadFor(uint32_t user) {
  if (board_ < 1 || board_ > kBoards) return 0;
  uint8_t value[2];
  uint64_t offset = uint64_t{user} * kLastReadSize + uint64_t(board_ - 1) * 2;
  if (CheckCode(ReadRecordAt(HudsonFileName(directory_, kLastReadName), value, 2, offset)) != 0) return 0;
  return GetU16(value);
}

void HudsonBase::PutLastReadFor(uint32_t user, uint32_t number) {
  if (board_ < 1 || board_ > kBoards) return;
  std::string name = HudsonFileName(directory_, kLastReadName);
  if (CheckCode(ExtendFile(name, (uint64_t{user} + 1) * kLastReadSize)) != 0) return;
  uint8_t value[2];
  PutU16(value, static_cast<uint16_t>(number));
  CheckCode(WriteRecordAt(name, value, 2, uint64_t{user} * kLastReadSize + uint64_t(board_ - 1) * 2));
}

}  // namespace msgbase
