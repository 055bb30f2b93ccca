// EzycomBase: building a new message in memory and saving it into the board
// (the order of the writes is the lock protocol of ezycom_base.h).
#include <cstring>
#include <functional>

#include "msgbase/ezycom/ezycom_base.h"
#include "msgbase/ezycom/ezycom_fast_index.h"
#include "msgbase/ezycom/ezycom_root_files.h"
#include "msgbase/text_date.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace msgbase {
namespace {

// The highest text start a header can carry: readers take a start with the top
// bit set for one outside the text file.
constexpr uint64_t kMaxTextEnd = 0x7FFFFFFFu;

int Field(const std::string& text, size_t pos) {
  return pos < text.size() ? TextToNumber(std::string_view(text).substr(pos, 2)) : 0;
}

}  // namespace

void EzycomBase::BeginNewMessage() {
  std::memset(text_.get(), 0, kEzycomTextBufferSize);
  header_.Clear();
  text_length_ = 0;
  // The text is empty again, so it does not end with a carriage return.
  last_was_cr_ = false;
}

void EzycomBase::AppendChar(char c) {
  if (text_length_ >= kEzycomTextBufferSize) return;
  if (c == '\r') last_was_cr_ = true;
  else if (c != '\n') last_was_cr_ = false;
  text_[text_length_++] = static_cast<uint8_t>(c);
}

// "MM-DD-YY" and "HH:MM" as kept from the setters; a two-digit year up to 79 is in
// this century, from 80 in the last. Seconds are 0: the field keeps hours and
// minutes. A text never given takes the clock's date or time.
uint32_t EzycomBase::PackedDateWritten() const {
  BrokenDateTime t;
  if (date_text_.empty() || time_text_.empty()) {
    t = UnpackDateTime(NowPacked());
    t.second = 0;
  }
  if (!date_text_.empty()) {
    int year = Field(date_text_, 6);
    t.year = static_cast<uint16_t>(year + (year <= 79 ? 2000 : 1900));
    t.month = static_cast<uint16_t>(Field(date_text_, 0) & 15);
    t.day = static_cast<uint16_t>(Field(date_text_, 3) & 31);
  }
  if (!time_text_.empty()) {
    t.hour = static_cast<uint16_t>(Field(time_text_, 0) & 31);
    t.minute = static_cast<uint16_t>(Field(time_text_, 3) & 63);
    t.second = 0;
  }
  if (t.year < 1980 || t.year > 2107) t.year = 1980;
  return PackDateTime(t);
}

uint16_t EzycomBase::SaveMessage() {
  const uint64_t mark = OperationMark();
  return Settle(mark, SaveMessageSteps(), platform::kDosAccessDenied, header_file_.name);
}

uint16_t EzycomBase::SaveMessageSteps() {
  if (!last_was_cr_) AppendChar('\r');
  AppendChar('\0');
  const uint32_t written = PackedDateWritten();
  header_.set_date_written(written);
  header_.set_date_received(written);

  if (!IsOpen(header_file_)) {  // OpenArea did not succeed: nothing to save into
    error_ = platform::kDosInvalidHandle;
    return error_;
  }
  error_ = UnderTextFileHold([this] { return SaveHeld(); });
  return error_;
}

// The board's lock, taken and given back around work: its text file opened
// deny-write (a hold that stays refused, or a failed open, is 5; work does not
// run), then closed after work, also after a failed step. A close that fails
// fails what work did.
uint16_t EzycomBase::UnderTextFileHold(const std::function<uint16_t()>& work) {
  if (!Check(ResetRetry(text_write_file_, 1, platform::kOpenReadWriteDenyWrite))) {
    return platform::kDosAccessDenied;
  }
  uint16_t result = work();
  if (!Check(CloseChecked(text_write_file_)) && result == 0) result = LastFileError();
  return result;
}

// Steps 1 to 3 of the lock protocol, while the text file is held.
uint16_t EzycomBase::SaveHeld() {
  error_ = 0;
  uint64_t text_end = 0;
  bool text_end_known = false;
  if (!Check(FileSizeChecked(text_write_file_, &text_end)) || !Check(SeekChecked(text_write_file_, text_end))) {
    error_ = LastFileError();
  } else {
    text_end_known = true;
    if (text_end > kMaxTextEnd - text_length_) error_ = platform::kDosDiskWriteError;
  }
  header_.set_text_start(static_cast<uint32_t>(text_end));
  header_.set_text_length(text_length_);
  if (error_ == 0 && !Check(WriteBlockRetry(text_write_file_, text_.get(), text_length_))) {
    error_ = LastFileError();
  }
  uint64_t records = 0;
  bool header_tried = false;
  if (error_ == 0 &&
      (!Check(FileSizeChecked(header_file_, &records)) || !Check(SeekChecked(header_file_, records)))) {
    error_ = LastFileError();
  }
  if (error_ == 0) {
    header_tried = true;
    uint64_t now = 0;
    if (!Check(WriteBlockRetry(header_file_, header_.bytes(), 1)) || !Check(FileSizeChecked(header_file_, &now))) {
      error_ = LastFileError();
    } else {
      current_ = static_cast<uint32_t>(now);
    }
  }
  if (error_ != 0) {
    // A write that failed part-way is taken back while the text file is still
    // held deny-write, so no other writer of the board is between the two: no
    // text bytes without a header, no header record cut short.
    const uint16_t first = error_;
    if (text_end_known && Check(SeekChecked(text_write_file_, text_end))) Check(TruncateChecked(text_write_file_));
    if (header_tried && Check(SeekChecked(header_file_, records))) Check(TruncateChecked(header_file_));
    SetLastFileError(first);
  }
  // The shared root files: their failures cost neither the message nor the result.
  if (error_ == 0) {
    if ((header_.msg_attr() & kEzyMsgReceived) == 0) {
      EzycomFastIndexRecord index;
      index.name_crc = EzycomNameCrc(header_.to_name());
      index.board = area_.board;
      index.number = static_cast<uint16_t>(current_);
      AppendEzycomFastIndex(*this, area_.root, index);
    }
    if (HasEchoFlag()) SetEzycomExportFlag(*this, area_.root, area_.board);
    CountEzycomMessage(*this, area_.root, area_.board);
  }
  return error_;
}

}  // namespace msgbase
