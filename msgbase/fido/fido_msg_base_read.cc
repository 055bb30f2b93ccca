// FidoMsgBase: the reading side. Moving over the number map, loading a header
// (zones and points from every control line of the text), reading the text in
// blocks, the name search, deleting, and the last-read table.
#include <algorithm>
#include <cstring>

#include "msgbase/fido/fido_control_lines.h"
#include "msgbase/fido/fido_date.h"
#include "msgbase/fido/fido_header.h"
#include "msgbase/fido/fido_msg_base.h"
#include "msgbase/shared_file.h"
#include "msgbase/text_date.h"
#include "platform/dos_error.h"
#include "platform/file_system.h"

namespace msgbase {
namespace {

// The last-read table of the area: one 16-bit word per user slot.
constexpr char kLastReadName[] = "lastread";
// How much of a line the control-line parsers look at.
constexpr size_t kControlLineKept = 255;

bool NumberExists(const FidoNumberMap& map, uint32_t n) {
  return n >= 1 && n <= kFidoHighestScanned && map.Has(n);
}

}  // namespace

// ---- Header fields of the loaded message ----------------------------------

uint16_t FidoMsgBase::ReadHeaderWord(uint32_t offset) {
  uint8_t b[2] = {0, 0};
  uint16_t got = 0;
  if (file_->is_open() && file_->SeekTo(offset)) file_->ReadBytes(b, 2, &got);
  if (got < 2) b[1] = 0;
  if (got < 1) b[0] = 0;
  return GetU16(b);
}

uint8_t FidoMsgBase::ReadHeaderByte(uint32_t offset) {
  uint8_t b = 0;
  uint16_t got = 0;
  if (file_->is_open() && file_->SeekTo(offset)) file_->ReadBytes(&b, 1, &got);
  return got == 1 ? b : 0;
}

std::string FidoMsgBase::ReadHeaderText(uint32_t offset, uint16_t max_length) {
  uint8_t buf[256];
  uint16_t want = std::min<uint16_t>(max_length, sizeof buf);
  uint16_t got = 0;
  if (file_->is_open() && file_->SeekTo(offset)) file_->ReadBytes(buf, want, &got);
  size_t len = 0;
  while (len < got && buf[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(buf), len);
}

bool FidoMsgBase::ParseDateField() {
  uint8_t field[kFidoDateRoom] = {};
  uint16_t got = 0;
  if (file_->is_open() && file_->SeekTo(kFidoDateOffset)) file_->ReadBytes(field, sizeof field, &got);
  FidoDateRead r = ParseFidoDateField(field, got);
  date_text_ = r.date;
  time_text_ = r.time;
  return r.recognised;
}

std::string FidoMsgBase::GetFromName() { return ReadHeaderText(kFidoFromOffset, kFidoNameMax); }
std::string FidoMsgBase::GetToName() { return ReadHeaderText(kFidoToOffset, kFidoNameMax); }
std::string FidoMsgBase::GetSubject() { return ReadHeaderText(kFidoSubjectOffset, kFidoSubjectMax); }
uint16_t FidoMsgBase::GetCost() { return ReadHeaderWord(kFidoCostOffset); }
std::string FidoMsgBase::GetDateText() { return date_text_; }
std::string FidoMsgBase::GetTimeText() { return time_text_; }
uint32_t FidoMsgBase::GetReplyTo() { return ReadHeaderWord(kFidoReplyToOffset); }
uint32_t FidoMsgBase::GetFirstReply() { return ReadHeaderWord(kFidoFirstReplyOffset); }
uint32_t FidoMsgBase::GetMessageNumber() { return current_; }
void FidoMsgBase::GetOrigAddr(NetAddress& a) { a = orig_; }
void FidoMsgBase::GetDestAddr(NetAddress& a) { a = dest_; }

bool FidoMsgBase::TestFlag(uint16_t word_mask) {
  const FidoAttrBit bit = AttrBit(word_mask);
  return (ReadHeaderByte(static_cast<uint32_t>(bit.offset)) & bit.mask) != 0;
}

bool FidoMsgBase::HasLocalFlag() { return TestFlag(kFidoAttrLocal); }
bool FidoMsgBase::HasCrashFlag() { return TestFlag(kFidoAttrCrash); }
bool FidoMsgBase::HasKillSentFlag() { return TestFlag(kFidoAttrKillSent); }
bool FidoMsgBase::HasSentFlag() { return TestFlag(kFidoAttrSent); }
bool FidoMsgBase::HasFileAttachFlag() { return TestFlag(kFidoAttrFileAttached); }
bool FidoMsgBase::HasReceiptReqFlag() { return TestFlag(kFidoAttrReceiptRequest); }
bool FidoMsgBase::HasAuditReqFlag() { return TestFlag(kFidoAttrAuditRequest); }
bool FidoMsgBase::HasIsReceiptFlag() { return TestFlag(kFidoAttrIsReceipt); }
bool FidoMsgBase::HasFileReqFlag() { return TestFlag(kFidoAttrFileRequest); }
bool FidoMsgBase::HasReceivedFlag() { return TestFlag(kFidoAttrReceived); }
bool FidoMsgBase::HasPrivateFlag() { return TestFlag(kFidoAttrPrivate); }
// A message has no deleted bit: a number without its file is deleted.
bool FidoMsgBase::HasDeletedFlag() { return !Exists(current_); }
bool FidoMsgBase::HasEchoFlag() { return true; }

// ---- Control lines ---------------------------------------------------------

void FidoMsgBase::SkipControlPrefix() {
  if (text_pos_ < text_end_ && ReadHeaderByte(text_pos_) == '\n') ++text_pos_;
  if (text_pos_ < text_end_ && ReadHeaderByte(text_pos_) == kFidoControlChar) ++text_pos_;
}

void FidoMsgBase::ParseIntlLine(std::string_view line) { ParseFidoIntlLine(line, &dest_, &orig_); }
void FidoMsgBase::ParsePointLine(std::string_view line) { ParseFidoPointLine(line, &dest_, &orig_); }
void FidoMsgBase::ParseControlLine(std::string_view line) {
  line = StripFidoControlPrefix(line);
  ParseIntlLine(line);
  ParsePointLine(line);
}

// ---- Loading ---------------------------------------------------------------

// One pass over the text from 190: every line is offered to the control-line
// parsers (the first, the last without a carriage return, the ones after empty
// lines), and the text ends at the first NUL or at the end of the file.
void FidoMsgBase::FindTextEnd() {
  const uint32_t length = text_end_;
  uint32_t pos = kFidoTextOffset;
  std::string line;
  bool line_started = false;
  uint8_t block[1024];
  text_end_found_ = 0;
  while (text_end_found_ == 0 && pos < length) {
    uint16_t want = static_cast<uint16_t>(std::min<uint32_t>(sizeof block, length - pos));
    uint16_t got = 0;
    if (!file_->SeekTo(pos) || !file_->ReadBytes(block, want, &got) || got == 0) break;
    for (uint16_t i = 0; i < got; ++i) {
      const uint8_t c = block[i];
      if (c == 0) {
        text_end_found_ = pos + i;
        break;
      }
      if (c == 13) {
        ParseControlLine(line);
        line.clear();
        line_started = false;
        continue;
      }
      line_started = true;
      // Line feeds and soft returns carry no meaning inside a line.
      if (c == 10 || c == 141) continue;
      if (line.size() < kControlLineKept) line += static_cast<char>(c);
    }
    pos += got;
  }
  if (line_started) ParseControlLine(line);
  text_end_ = text_end_found_ != 0 ? text_end_found_ : std::min(pos, length);
}

void FidoMsgBase::LoadHeader() {
  CloseReading();
  DropTemporary();
  LineUnterminated = false;
  error_ = 0;
  if (!Exists(current_)) {
    error_ = kFidoErrNoMessage;
  } else {
    const std::string path = MessagePath(current_);
    bool opened = !read_only_ && file_->OpenExisting(path, platform::kOpenReadWriteDenyNone);
    // A message that may be read but not written is still read.
    if (!opened && (read_only_ || LastFileError() == platform::kDosAccessDenied)) {
      opened = file_->OpenExisting(path, platform::kOpenReadDenyNone);
    }
    if (opened) {
      reading_open_ = true;
    } else {
      error_ = kFidoErrOpenFailed;
    }
  }
  at_end_ = false;
  text_end_ = reading_open_ ? file_->FileLength() : 0;
  text_end_found_ = 0;
  text_start_ = kFidoTextOffset;
  dest_ = NetAddress{default_zone_, ReadHeaderWord(kFidoDestNetOffset), ReadHeaderWord(kFidoDestNodeOffset), 0};
  orig_ = NetAddress{default_zone_, ReadHeaderWord(kFidoOrigNetOffset), ReadHeaderWord(kFidoOrigNodeOffset), 0};
  text_pos_ = kFidoTextOffset;
  if (error_ != 0) return;
  ParseDateField();
  FindTextEnd();
  text_start_ = kFidoTextOffset;
  text_pos_ = kFidoTextOffset;
  at_end_ = false;
  LineUnterminated = false;
}

void FidoMsgBase::BeginTextRead() {
  text_start_ = kFidoTextOffset;
  text_pos_ = kFidoTextOffset;
  at_end_ = false;
  LineUnterminated = false;
}

// ---- The text --------------------------------------------------------------

char FidoMsgBase::GetTextChar() {
  if (text_pos_ < text_end_) {
    char c = static_cast<char>(ReadHeaderByte(text_pos_));
    if (c != 0) {
      ++text_pos_;
      return c;
    }
  }
  at_end_ = true;
  return 0;
}

bool FidoMsgBase::TextAtEnd() { return at_end_; }

// The line the character-by-character reader of MsgBase would give, taken from
// one block read: 0, 10 and 141 dropped, 13 ends the line, a continued line
// loses one leading space, a full line wraps after its last space. Running out
// of the bytes read (only when many were dropped) ends the line as it stands.
std::string FidoMsgBase::GetTextLine(uint16_t max_length) {
  const size_t max = max_length >= 255 ? 254 : max_length;
  if (at_end_) return std::string();
  const bool continuation_before = LineUnterminated;
  LineUnterminated = true;
  if (text_pos_ >= text_end_) {
    at_end_ = true;
    return std::string();
  }
  uint8_t buf[255];
  const uint16_t want = static_cast<uint16_t>(std::min<uint32_t>(sizeof buf, text_end_ - text_pos_));
  uint16_t got = 0;
  if (!file_->SeekTo(text_pos_) || !file_->ReadBytes(buf, want, &got) || got == 0) {
    at_end_ = true;
    return std::string();
  }
  const uint32_t start = text_pos_;
  bool continuation = continuation_before;
  std::string line;
  size_t used = 0;
  size_t space_len = 0;
  size_t after_space = 0;
  while (line.size() < max) {
    if (used >= got) {
      // The character reader asks for one more character here and so learns
      // that the text is over.
      if (start + used >= text_end_) at_end_ = true;
      text_pos_ = start + static_cast<uint32_t>(used);
      return line;
    }
    const uint8_t c = buf[used++];
    if (c == 0 || c == 10 || c == 141) continue;
    if (c == 13) {
      LineUnterminated = false;
      text_pos_ = start + static_cast<uint32_t>(used);
      return line;
    }
    if (c == ' ') {
      if (line.empty() && continuation) {
        continuation = false;
        continue;
      }
      line += ' ';
      space_len = line.size();
      after_space = used;
      continue;
    }
    line += static_cast<char>(c);
  }
  // The line is full: it wraps after its last space, or stands as it is with
  // the cursor on the character that did not fit.
  if (space_len > 0) {
    line.resize(space_len);
    used = after_space;
  }
  text_pos_ = start + static_cast<uint32_t>(used);
  return line;
}

uint32_t FidoMsgBase::GetTextPosition() { return text_pos_; }
void FidoMsgBase::SetTextPosition(uint32_t position) { text_pos_ = position; }

// ---- Moving through the numbers -------------------------------------------

uint32_t FidoMsgBase::GetCurrentPosition() { return GetMessageNumber(); }
void FidoMsgBase::SetCurrentPosition(uint32_t position) { current_ = position; }

void FidoMsgBase::SeekFrom(uint32_t number) {
  current_ = number == 0 ? 0 : number - 1;
  SeekForward();
}

void FidoMsgBase::SeekForward() {
  if (current_ >= kFidoHighestScanned) {
    current_ = 0;
    return;
  }
  uint32_t n = current_ + 1;
  const FidoNumberMap& numbers = Numbers();
  while (!NumberExists(numbers, n) && n <= kFidoHighestScanned) ++n;
  current_ = NumberExists(numbers, n) ? n : 0;
}

void FidoMsgBase::SeekBackward() {
  uint32_t n = std::min(current_, kFidoHighestWritten);
  const FidoNumberMap& numbers = Numbers();
  while (n > 0) {
    --n;
    if (NumberExists(numbers, n)) break;
  }
  current_ = n;
}

bool FidoMsgBase::SeekSucceeded() { return current_ != 0; }

void FidoMsgBase::FindToNameFirst(std::string_view name1, std::string_view name2) {
  search_name1_ = UpperText(name1.substr(0, kFidoNameMax));
  search_name2_ = UpperText(name2.substr(0, kFidoNameMax));
  current_ = 0;
  FindToNameNext();
}

void FidoMsgBase::FindToNameNext() {
  SeekFrom(current_ + 1);
  while (current_ != 0) {
    LoadHeader();
    if (error_ == 0) {
      const std::string to = UpperText(GetToName());
      if ((to == search_name1_ || to == search_name2_) && !HasReceivedFlag()) return;
    }
    SeekForward();
  }
}

bool FidoMsgBase::FindToNameSucceeded() { return SeekSucceeded(); }

// ---- Maintenance -----------------------------------------------------------

uint16_t FidoMsgBase::GetSubAreaNumber() { return 0; }
// The edits of the loaded message's header go into the file's window; they are
// written back here (and forced to disk), so that a write that fails is reported
// instead of being lost when the message is closed.
uint16_t FidoMsgBase::RewriteHeader() {
  const uint64_t mark = OperationMark();
  return Settle(mark, RewriteHeaderSteps(), platform::kDosAccessDenied, area_dir_);
}

uint16_t FidoMsgBase::RewriteHeaderSteps() {
  if (!reading_open_ || file_->Commit()) return 0;
  return LastFileErrorOr(platform::kDosDiskWriteError);
}

uint16_t FidoMsgBase::DeleteCurrent() {
  const uint64_t mark = OperationMark();
  return Settle(mark, DeleteCurrentSteps(), platform::kDosAccessDenied, area_dir_);
}

uint16_t FidoMsgBase::DeleteCurrentSteps() {
  CloseReading();
  platform::IoStatus st = platform::DeleteFile(MessagePath(current_));
  numbers_.Reset(current_);
  return st.code();
}

uint32_t FidoMsgBase::GetLastReadFor(uint32_t user) {
  const std::string name = area_dir_ + kLastReadName;
  const uint64_t offset = 2ull * user;
  if (FileSizeByName(name) < static_cast<int64_t>(offset + 2)) return 0;
  uint8_t b[2];
  if (CheckCode(ReadRecordAt(name, b, 2, offset)) != 0) return 0;
  return GetU16(b);
}

void FidoMsgBase::PutLastReadFor(uint32_t user, uint32_t number) {
  const std::string name = area_dir_ + kLastReadName;
  const uint64_t offset = 2ull * user;
  if (FileSizeByName(name) < static_cast<int64_t>(offset + 2) && CheckCode(ExtendFile(name, offset + 2)) != 0) return;
  uint8_t b[2];
  if (CheckCode(ReadRecordAt(name, b, 2, offset)) != 0) return;
  PutU16(b, static_cast<uint16_t>(number));
  CheckCode(WriteRecordAt(name, b, 2, offset));
}

}  // namespace msgbase
