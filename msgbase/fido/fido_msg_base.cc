// FidoMsgBase: the area, the writing side and SaveMessage. The reading side is
// in fido_msg_base_read.cc; the lock protocol (none) is described above the
// class in fido_msg_base.h.
#include "msgbase/fido/fido_msg_base.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <new>

#include "msgbase/fido/fido_control_lines.h"
#include "msgbase/fido/fido_date.h"
#include "msgbase/fido/fido_header.h"
#include "msgbase/shared_file.h"
#include "msgbase/text_date.h"
#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/written_files.h"
#include "platform/file_mode.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/rename_as_spelled.h"
#include "platform/unique_file.h"

namespace msgbase {
namespace {

// A temporary file is private while it is built; the platform gives its name.
constexpr unsigned kTemporaryMode = 0600;

}  // namespace

FidoMsgBase::FidoMsgBase() : file_(new (std::nothrow) BufferedFile(kFidoWindowSize)) {
  SetCodeTable(CodeTable::kFido);
  if (!file_ || !file_->ok() || !numbers_.ok()) constructed_ok_ = false;
  if (file_) file_->Forward(this);
}

FidoMsgBase::~FidoMsgBase() {
  if (!file_) return;
  CloseReading();
  DropTemporary();
}

// ---- The area -------------------------------------------------------------

void FidoMsgBase::SetAreaPath(std::string_view path) {
  area_dir_ = std::string(path.substr(0, kFidoAreaPathMax));
  if (!area_dir_.empty() && !platform::EndsWithSeparator(area_dir_)) area_dir_ += '/';
}

uint16_t FidoMsgBase::OpenArea() {
  const uint64_t mark = OperationMark();
  return Settle(mark, OpenAreaSteps(), platform::kDosAccessDenied, area_dir_);
}

uint16_t FidoMsgBase::OpenAreaSteps() {
  numbers_read_ = false;  // read when first needed
  return AreaExists() ? 0 : kFidoErrNoArea;
}

void FidoMsgBase::ReadNumbers() {
  numbers_.Scan(area_dir_);
  numbers_read_ = true;
}

const FidoNumberMap& FidoMsgBase::Numbers() {
  if (!numbers_read_) ReadNumbers();
  return numbers_;
}

// Closes the message being read; 0, or the error of a close since the last
// CloseArea that could not write edits back.
uint16_t FidoMsgBase::CloseArea() {
  CloseReading();
  const uint16_t error = close_error_;
  close_error_ = 0;
  return error;
}

uint16_t FidoMsgBase::CreateArea(uint16_t, uint16_t) {
  MakePath(area_dir_);
  return AreaExists() ? 0 : kFidoErrCreateArea;
}

bool FidoMsgBase::AreaExists() { return platform::DirectoryExists(area_dir_); }

std::string FidoMsgBase::MessagePath(uint32_t n) const {
  return area_dir_ + std::to_string(n) + ".msg";
}

bool FidoMsgBase::Exists(uint32_t n) const { return FileExists(MessagePath(n)); }

// ---- Writing fields into the open file ------------------------------------

void FidoMsgBase::WriteAt(uint32_t offset, const void* bytes, uint16_t count) {
  if (!file_->is_open()) return;
  file_->SeekTo(offset);
  file_->WriteBytes(bytes, count);
}

void FidoMsgBase::WriteWordAt(uint32_t offset, uint16_t value) {
  uint8_t b[2];
  PutU16(b, value);
  WriteAt(offset, b, 2);
}

void FidoMsgBase::WriteTextAt(uint32_t offset, std::string_view text, size_t max_chars) {
  std::string bytes(text.substr(0, max_chars));
  bytes += '\0';
  WriteAt(offset, bytes.data(), static_cast<uint16_t>(bytes.size()));
}

void FidoMsgBase::SetFlag(uint16_t word_mask, bool on) {
  const FidoAttrBit bit = AttrBit(word_mask);
  uint8_t byte = ReadHeaderByte(static_cast<uint32_t>(bit.offset));
  byte = on ? static_cast<uint8_t>(byte | bit.mask) : static_cast<uint8_t>(byte & ~bit.mask);
  WriteAt(static_cast<uint32_t>(bit.offset), &byte, 1);
}

void FidoMsgBase::PutFromName(std::string_view s) { WriteTextAt(kFidoFromOffset, s, kFidoNameMax); }
void FidoMsgBase::PutToName(std::string_view s) { WriteTextAt(kFidoToOffset, s, kFidoNameMax); }
void FidoMsgBase::PutSubject(std::string_view s) { WriteTextAt(kFidoSubjectOffset, s, kFidoSubjectMax); }
void FidoMsgBase::PutCost(uint16_t cost) { WriteWordAt(kFidoCostOffset, cost); }
void FidoMsgBase::PutReplyTo(uint32_t n) { WriteWordAt(kFidoReplyToOffset, static_cast<uint16_t>(n)); }
void FidoMsgBase::PutFirstReply(uint32_t n) {
  WriteWordAt(kFidoFirstReplyOffset, static_cast<uint16_t>(n));
}

void FidoMsgBase::PutDateText(std::string_view s) {
  date_text_ = std::string(s.substr(0, 8));
  std::string part = FidoDatePart(s);
  WriteAt(kFidoDateOffset, part.data(), static_cast<uint16_t>(part.size()));
}

void FidoMsgBase::PutTimeText(std::string_view s) {
  time_text_ = std::string(s.substr(0, 5));
  std::string part = FidoTimePart(s);
  part += '\0';
  WriteAt(kFidoDateOffset + 11, part.data(), static_cast<uint16_t>(part.size()));
}

void FidoMsgBase::PutLocalFlag(bool b) { SetFlag(kFidoAttrLocal, b); }
void FidoMsgBase::PutReceivedFlag(bool b) { SetFlag(kFidoAttrReceived, b); }
void FidoMsgBase::PutPrivateFlag(bool b) { SetFlag(kFidoAttrPrivate, b); }
void FidoMsgBase::PutCrashFlag(bool b) { SetFlag(kFidoAttrCrash, b); }
void FidoMsgBase::PutKillSentFlag(bool b) { SetFlag(kFidoAttrKillSent, b); }
void FidoMsgBase::PutSentFlag(bool b) { SetFlag(kFidoAttrSent, b); }
void FidoMsgBase::PutFileAttachFlag(bool b) { SetFlag(kFidoAttrFileAttached, b); }
void FidoMsgBase::PutReceiptReqFlag(bool b) { SetFlag(kFidoAttrReceiptRequest, b); }
void FidoMsgBase::PutAuditReqFlag(bool b) { SetFlag(kFidoAttrAuditRequest, b); }
void FidoMsgBase::PutIsReceiptFlag(bool b) { SetFlag(kFidoAttrIsReceipt, b); }
void FidoMsgBase::PutFileReqFlag(bool b) { SetFlag(kFidoAttrFileRequest, b); }

void FidoMsgBase::SetMailKind(uint8_t kind) { mail_kind_ = kind; }
void FidoMsgBase::PutDefaultZone(uint16_t zone) { default_zone_ = zone; }

// ---- The text and its address lines ---------------------------------------

void FidoMsgBase::AppendChar(char c) {
  WriteAt(text_pos_, &c, 1);
  ++text_pos_;
}

void FidoMsgBase::EndTextWithCr() {
  if (text_pos_ == kFidoTextOffset) return;
  if (ReadHeaderByte(text_pos_ - 1) != 13) AppendChar(13);
}

// The control lines that follow a given address, for netmail only: the point
// of the address just given, and the zones once both are known.
void FidoMsgBase::AddressLines(bool destination) {
  if (mail_kind_ != kMailNet) return;
  const NetAddress& given = destination ? dest_ : orig_;
  const NetAddress& other = destination ? orig_ : dest_;
  if (given.point != 0) {
    EndTextWithCr();
    AppendLine(FidoPointLine(destination ? "TOPT" : "FMPT", given.point));
  }
  if (other.zone != 0) {
    EndTextWithCr();
    AppendLine(FidoIntlLine(dest_, orig_));
  }
}

void FidoMsgBase::PutDestAddr(const NetAddress& a) {
  dest_ = a;
  WriteWordAt(kFidoDestNetOffset, a.net);
  WriteWordAt(kFidoDestNodeOffset, a.node);
  AddressLines(true);
}

void FidoMsgBase::PutOrigAddr(const NetAddress& a) {
  orig_ = a;
  WriteWordAt(kFidoOrigNetOffset, a.net);
  WriteWordAt(kFidoOrigNodeOffset, a.node);
  AddressLines(false);
}

// ---- Starting and saving a message ----------------------------------------

// The window of the message being read may hold header edits that no
// RewriteHeader wrote back; the close writes them. A close that fails is kept
// (the first since the last CloseArea) and CloseArea answers it, so that lost
// edits are never taken for written ones.
void FidoMsgBase::CloseReading() {
  if (!reading_open_) return;
  if (!file_->CloseFile() && close_error_ == 0) {
    close_error_ = LastFileErrorOr(platform::kDosDiskWriteError);
  }
  reading_open_ = false;
}

void FidoMsgBase::DropTemporary() {
  if (temp_open_) file_->Discard();
  if (!temp_name_.empty()) EraseFile(temp_name_);
  temp_open_ = false;
  temp_name_.clear();
}

void FidoMsgBase::BeginNewMessage() {
  error_ = 0;
  text_pos_ = kFidoTextOffset;
  dest_ = NetAddress();
  orig_ = NetAddress();
  if (temp_open_ || !temp_name_.empty()) {
    DropTemporary();
  } else {
    CloseReading();
  }
  // The file is made under its unique name at once (O_EXCL, private), so the
  // name is never free between choosing and creating it.
  if (!platform::CreateUniqueFile(area_dir_, kTemporaryMode, &temp_name_).ok()) {
    temp_name_.clear();
    error_ = kFidoErrNoTempName;
    return;
  }
  if (!file_->OpenExisting(temp_name_, platform::kOpenReadWriteDenyNone)) {
    DropTemporary();
    error_ = kFidoErrTempOpen;
    return;
  }
  temp_open_ = true;
  uint8_t zeros[kFidoHeaderSize] = {};
  WriteAt(0, zeros, sizeof zeros);
}

uint32_t FidoMsgBase::GetHighestNumber() { return Numbers().Highest(); }
uint32_t FidoMsgBase::CountMessages() { return Numbers().Count(); }

// The number a new message takes: one above the highest, but 2 in a directory
// without any message, since 1.msg is where the tossers keep their high-water
// mark and a 1.msg is never exported. Never above 32000.
uint32_t FidoMsgBase::NextNumber() const {
  const uint32_t highest = numbers_.Highest();
  if (highest == 0) return 2;
  return highest + 1 > kFidoHighestWritten ? kFidoHighestWritten : highest + 1;
}

// Renames the finished temporary file to the number, trying the next free
// number when another program takes it first. *number is the number used.
uint16_t FidoMsgBase::RenameIntoPlace(uint32_t* number) {
  uint32_t n = *number;
  uint16_t code = 0;
  // Seeded from the temporary file's name, which is random.
  std::minstd_rand backoff(static_cast<uint32_t>(std::hash<std::string>()(temp_name_)));
  for (int attempt = 0; attempt < kFidoSaveAttempts; ++attempt) {
    numbers_.Set(n);
    *number = n;
    // The names were just read: no file of the number exists in any case, so
    // the rename only has to refuse one of exactly the name made since.
    platform::IoStatus st = platform::RenameNoReplaceAsSpelled(temp_name_, MessagePath(n));
    if (st.ok()) return 0;
    code = st.code();
    if (code != platform::kDosAccessDenied) return code;
    // The name is taken: read the names again. When that gives the same
    // number, what holds the name is nothing the scan counts (32000.msg, a
    // directory, a file we may not replace): trying again would not help.
    ReadNumbers();
    const uint32_t next = NextNumber();
    if (next == n) return code;
    // Posters that keep meeting at the same number fall out of step: each
    // tries a number a random step above the highest (a gap in the numbers is
    // harmless; without it a poster that reads a large directory slowly lost
    // the race every time, and its message, among eight others), after a short
    // pause of a random length, both growing with the attempts.
    const uint32_t spread = static_cast<uint32_t>(backoff() % (1u + std::min(attempt, 7)));
    n = std::min<uint32_t>(next + spread, kFidoHighestWritten);
    platform::SleepMilliseconds(static_cast<unsigned>(backoff() % (1u + std::min(attempt, 9))));
  }
  return code;
}

uint16_t FidoMsgBase::SaveMessage() {
  const uint64_t mark = OperationMark();
  return Settle(mark, SaveMessageSteps(), platform::kDosAccessDenied, area_dir_);
}

uint16_t FidoMsgBase::SaveMessageSteps() {
  if (error_ == kFidoErrNoTempName || error_ == kFidoErrTempOpen) return error_;
  if (!temp_open_) return kFidoErrTempOpen;
  AppendChar(0);
  const uint32_t now = NowPacked();
  uint8_t stamp[4];
  PutU32(stamp, now);
  WriteAt(kFidoDateArrivedOffset, stamp, 4);
  // The date written comes from the texts given; a part never given is taken
  // from the moment of saving.
  const std::string date = date_text_.empty() ? DateText(now) : date_text_;
  const std::string time = time_text_.empty() ? TimeText(now).substr(0, 5) : time_text_;
  PutU32(stamp, PackFidoDateWritten(date, time));
  WriteAt(kFidoDateWrittenOffset, stamp, 4);

  // The window goes to disk, and the contents are forced there before the name
  // is published: after a power cut a tosser finds the whole message or none,
  // never an empty N.msg. An incomplete file is never renamed into place.
  temp_open_ = false;
  const bool committed = file_->Commit();
  if (!file_->CloseFile() || !committed) {
    uint16_t code = LastFileError();
    DropTemporary();
    return code != 0 ? code : platform::kDosDiskWriteError;
  }
  // Built private; published with the mode every other file of the area gets.
  // A message left at 0600 would be one a tosser of another user cannot read.
  const platform::IoStatus mode = platform::SetSharedFileMode(temp_name_);
  if (!mode.ok()) {
    Check(Status(mode.code(), CodeTable::kDos, temp_name_));
    DropTemporary();
    return mode.code();
  }
  // The names as they are now, right before the rename: the number is one
  // above the highest, free in every case; when another program takes it
  // before the rename, the names are read again and the next free number is
  // tried (RenameIntoPlace).
  ReadNumbers();
  uint32_t n = NextNumber();
  uint16_t code = RenameIntoPlace(&n);
  current_ = n;
  if (code != 0) {
    Check(Status(code, CodeTable::kDos, MessagePath(n)));
    DropTemporary();
    return code;
  }
  // The new name reaches the disk with the run (written_files.h).
  platform::NoteNameMade(platform::NativePath(MessagePath(n)));
  temp_name_.clear();
  return 0;
}

}  // namespace msgbase
