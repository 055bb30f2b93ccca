// EzycomBase: moving through a board's header records, loading a header and its
// text, searching for mail to a name, deleting, rewriting headers and last-read
// numbers. Every record of the header file is a message number; seeking does not
// skip deleted messages (callers test HasDeletedFlag).
#include <algorithm>
#include <cstring>

#include "msgbase/ezycom/ezycom_base.h"
#include "msgbase/text_date.h"
#include "platform/dos_error.h"

namespace msgbase {

uint32_t EzycomBase::HeaderRecords() {
  uint64_t records = 0;
  if (!IsOpen(header_file_) || !Check(FileSizeChecked(header_file_, &records))) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(records, 0xFFFFFFFFu));
}

bool EzycomBase::ReadHeaderRecord(uint32_t number, EzycomHeader* out) {
  if (!Check(SeekChecked(header_file_, number - 1)) || !Check(ReadBlockRetry(header_file_, out->bytes(), 1))) {
    error_ = LastFileError();
    return false;
  }
  error_ = 0;
  return true;
}

void EzycomBase::LoadHeader() {
  if (current_ < 1 || current_ > HeaderRecords()) return;
  LineUnterminated = false;
  at_end_ = false;
  // Read aside, so that a failed read leaves no half record behind.
  EzycomHeader loaded;
  if (ReadHeaderRecord(current_, &loaded)) header_ = loaded;
}

void EzycomBase::BeginTextRead() {
  const int32_t start = static_cast<int32_t>(header_.text_start());
  uint64_t text_size = 0;
  if (!IsOpen(text_read_file_) || !Check(FileSizeChecked(text_read_file_, &text_size))) text_size = 0;
  if (start < 0 || static_cast<uint64_t>(start) >= text_size) {
    error_ = kErrEzycomTextOutside;
    // Nothing of an earlier text may show through as this message's text.
    std::memset(text_.get(), 0, kEzycomTextBufferSize);
    text_length_ = 0;
    at_end_ = true;
    return;
  }
  error_ = 0;
  text_length_ = 0;
  at_end_ = false;
  std::memset(text_.get(), 0, kEzycomTextBufferSize);
  if (!Check(SeekChecked(text_read_file_, static_cast<uint64_t>(start)))) {
    error_ = LastFileError();
  } else {
    size_t want = std::min<uint64_t>(header_.text_length(), kEzycomTextReadLimit);
    size_t got = 0;
    if (!Check(ReadBlockRetry(text_read_file_, text_.get(), want, &got))) error_ = LastFileError();
  }
  LineUnterminated = false;
}

char EzycomBase::GetTextChar() {
  if (text_length_ < header_.text_length() && text_length_ < kEzycomTextReadLimit &&
      text_[text_length_] != 0) {
    return static_cast<char>(text_[text_length_++]);
  }
  at_end_ = true;
  return 0;
}

bool EzycomBase::TextAtEnd() { return at_end_; }
uint32_t EzycomBase::GetTextPosition() { return text_length_; }
void EzycomBase::SetTextPosition(uint32_t position) { text_length_ = position; }

uint32_t EzycomBase::GetCurrentPosition() { return GetMessageNumber(); }
void EzycomBase::SetCurrentPosition(uint32_t position) { current_ = position; }

// The first message numbered at least number; number 0 asks for the first one.
void EzycomBase::SeekFrom(uint32_t number) {
  current_ = number == 0 ? 0 : number - 1;
  SeekForward();
}

void EzycomBase::SeekForward() {
  found_ = true;
  if (HeaderRecords() > current_) ++current_;
  else found_ = false;
}

// The previous message; from behind the end of the board that is the last one.
void EzycomBase::SeekBackward() {
  if (current_ > 0) current_ = std::min(current_ - 1, HeaderRecords());
  found_ = current_ > 0;
}

bool EzycomBase::SeekSucceeded() { return found_; }

void EzycomBase::FindToNameFirst(std::string_view name1, std::string_view name2) {
  search_name1_ = UpperText(name1.substr(0, ezycom_field::kNameCapacity));
  search_name2_ = UpperText(name2.substr(0, ezycom_field::kNameCapacity));
  current_ = 0;
  FindToNameNext();
}

void EzycomBase::FindToNameNext() {
  SeekFrom(current_ + 1);
  while (found_) {
    LoadHeader();
    if (error_ == 0 && (header_.msg_attr() & kEzyMsgReceived) == 0) {
      std::string to = UpperText(header_.to_name());
      if (to == search_name1_ || to == search_name2_) return;
    }
    SeekForward();
  }
}

bool EzycomBase::FindToNameSucceeded() { return SeekSucceeded(); }

uint32_t EzycomBase::GetHighestNumber() {
  if (!EzycomBoardInRange(area_.board)) return 0;
  int64_t size = FileSizeByName(EzycomHeaderPath(area_));
  if (size < 0) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(size) / kEzycomHeaderSize,
                                                  0xFFFFFFFFu));
}

uint32_t EzycomBase::CountMessages() { return HeaderRecords(); }

uint16_t EzycomBase::RewriteHeader() {
  const uint64_t mark = OperationMark();
  return Settle(mark, RewriteHeaderSteps(), platform::kDosAccessDenied, header_file_.name);
}

uint16_t EzycomBase::RewriteHeaderSteps() {
  if (current_ < 1 || current_ > HeaderRecords()) return 0;
  if (!Check(SeekChecked(header_file_, current_ - 1)) || !Check(WriteBlockRetry(header_file_, header_.bytes(), 1))) {
    error_ = LastFileError();
  } else {
    error_ = 0;
  }
  return error_;
}

// The record is read from the file first, so that only the deleted bit changes
// even when the header in memory is not the current message's.
uint16_t EzycomBase::DeleteCurrent() {
  const uint64_t mark = OperationMark();
  return Settle(mark, DeleteCurrentSteps(), platform::kDosAccessDenied, header_file_.name);
}

uint16_t EzycomBase::DeleteCurrentSteps() {
  if (current_ < 1 || current_ > HeaderRecords()) return 0;
  EzycomHeader record;
  if (!ReadHeaderRecord(current_, &record)) return error_;
  header_ = record;
  header_.SetMsgAttr(kEzyMsgDeleted, true);
  return RewriteHeader();
}

uint32_t EzycomBase::GetLastReadFor(uint32_t user) {
  return ReadEzycomLastRead(*this, last_read_, area_.board, user);
}

void EzycomBase::PutLastReadFor(uint32_t user, uint32_t number) {
  WriteEzycomLastRead(*this, last_read_, area_.board, user, number);
}

}  // namespace msgbase
