// JamBase: construction, the area files, the update lock and saving a new
// message. The lock protocol is described in jam_base.h.
#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_control_line.h"
#include "msgbase/jam/jam_crc.h"
#include "msgbase/jam/jam_time.h"
#include "msgbase/text_date.h"
#include "platform/dos_error.h"
#include "platform/file_system.h"

namespace msgbase {

namespace {

constexpr size_t kNameMax = 65;
constexpr size_t kSubjectMax = 100;
constexpr size_t kDateTextMax = 8;
constexpr size_t kTimeTextMax = 5;

// Room kept free in the subfields for the header's own fields, which are added
// when the message is saved: recipient and sender (65 each), subject (100), and
// two addresses of at most 23 characters ("65535:65535/65535.65535"), each with
// its 8-byte head. Control lines never take it, so a text with many control
// lines cannot push out who the message is from and to.
constexpr size_t kAddressTextMax = 23;
constexpr size_t kHeaderFieldReserve = 2 * (JamSubfieldHead::kSize + kNameMax) +
                                       (JamSubfieldHead::kSize + kSubjectMax) +
                                       2 * (JamSubfieldHead::kSize + kAddressTextMax);
static_assert(kHeaderFieldReserve == 316);

bool IsZero(const NetAddress& a) { return a == NetAddress{}; }

// One attempt to open an existing file deny-none, read-write or (read_only)
// for reading.
Status OpenOnce(SharedFile& f, const std::string& name, size_t record_size, bool read_only) {
  (void)AssignChecked(f, name);
  platform::IoStatus st = f.handle.Open(f.name, read_only ? kModeReadDenyNone : kModeReadWriteDenyNone);
  f.record_size = record_size;
  return st.ok() ? Status() : Status(st.code(), CodeTable::kDos, f.name);
}

}  // namespace

JamBase::JamBase() {
  SetCodeTable(CodeTable::kJam);
  info_.reset(new (std::nothrow) uint8_t[JamHeaderInfo::kSize]);
  header_buf_.reset(new (std::nothrow) uint8_t[kHeaderBufferSize]);
  text_buf_.reset(new (std::nothrow) uint8_t[kTextBlockSize]);
  window_.reset(new (std::nothrow) uint8_t[kIndexWindowSize * JamIndexRecord::kSize]);
  control_.reset(new (std::nothrow) char[kControlBufferSize]);
  if (!info_ || !header_buf_ || !text_buf_ || !window_ || !control_) {
    info_.reset();
    header_buf_.reset();
    text_buf_.reset();
    window_.reset();
    control_.reset();
    constructed_ok_ = false;
    return;
  }
  std::memset(info_.get(), 0, JamHeaderInfo::kSize);
  std::memset(header_buf_.get(), 0, kHeaderBufferSize);
  std::memset(text_buf_.get(), 0, kTextBlockSize);
  std::memset(window_.get(), 0, kIndexWindowSize * JamIndexRecord::kSize);
  std::memset(control_.get(), 0, kControlBufferSize);
  LineUnterminated = false;
}

JamBase::~JamBase() {
  // A message that was never saved leaves no spill file behind.
  DiscardSpill();
}

std::string JamBase::spill_path() const { return IsOpen(spill_) ? spill_.name : std::string(); }

void JamBase::SetAreaPath(std::string_view path) { area_path_ = CutText(path, kAreaPathMax); }

bool JamBase::AreaExists() { return FileExists(FileName(kJamHeaderExt)); }

uint32_t JamBase::InfoField(size_t at) const { return GetU32(info_.get() + at); }
void JamBase::SetInfoField(size_t at, uint32_t value) { PutU32(info_.get() + at, value); }
uint32_t JamBase::BaseNumber() const { return InfoField(JamHeaderInfo::kBaseMsgNumAt); }
uint32_t JamBase::CountMessages() { return InfoField(JamHeaderInfo::kActiveMsgsAt); }

uint16_t JamBase::OpenArea() {
  const uint64_t mark = OperationMark();
  return Settle(mark, OpenAreaSteps(), kJamLockFailed, area_path_);
}

uint16_t JamBase::OpenAreaSteps() {
  lock_count_ = 0;
  lock_held_ = false;
  uint16_t result = 0;
  if (!Check(OpenOnce(header_file_, FileName(kJamHeaderExt), 1, read_only_))) {
    result = LastFileErrorOr(platform::kDosFileNotFound);
  } else if (!Check(SeekChecked(header_file_, 0)) ||
             !Check(ReadBlockRetry(header_file_, info_.get(), JamHeaderInfo::kSize))) {
    // A header file shorter than its 1024-byte block fails here.
    result = LastFileErrorOr(platform::kDosDiskReadError);
  } else if (!Check(OpenOnce(text_file_, FileName(kJamTextExt), 1, read_only_))) {
    result = LastFileErrorOr(platform::kDosFileNotFound);
  } else if (!Check(OpenOnce(index_file_, FileName(kJamIndexExt), JamIndexRecord::kSize, read_only_))) {
    result = LastFileErrorOr(platform::kDosFileNotFound);
  }
  window_start_ = -10;
  window_count_ = 0;
  index_records_seen_ = -1;
  text_block_start_ = -10;
  text_block_count_ = 0;
  if (result != 0) {
    // Nothing stays open behind a failed open.
    Check(CloseChecked(index_file_));
    Check(CloseChecked(text_file_));
    Check(CloseChecked(header_file_));
  }
  return result;
}

uint16_t JamBase::CloseArea() {
  uint16_t result = 0;
  for (SharedFile* f : {&header_file_, &text_file_, &index_file_}) {
    if (!IsOpen(*f)) continue;
    if (!Check(CloseChecked(*f)) && result == 0) result = LastFileErrorOr(platform::kDosInvalidHandle);
  }
  lock_count_ = 0;
  lock_held_ = false;
  return result;
}

uint16_t JamBase::CreateArea(uint16_t, uint16_t) {
  // The directory part, up to and including the last separator of either kind.
  size_t cut = std::max(LastPos('\\', area_path_), LastPos('/', area_path_));
  if (cut > 0) MakePath(area_path_.substr(0, cut));  // a failure shows in the creation below

  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[JamHeaderInfo::kSize]);
  if (!block) return kJamNoMemory;
  std::memset(block.get(), 0, JamHeaderInfo::kSize);
  JamHeaderInfo info;
  info.creation_time = JamTimeNow();
  info.password_crc = 0xFFFFFFFFu;
  info.base_msg_num = 1;
  info.Store(block.get());
  uint16_t result = CheckCode(WriteRecordAt(FileName(kJamHeaderExt), block.get(), JamHeaderInfo::kSize, 0));
  block.reset();
  for (const char* ext : {kJamLastReadExt, kJamTextExt, kJamIndexExt}) {
    if (result != 0) break;
    result = CheckCode(WriteRecordAt(FileName(ext), nullptr, 0, 0));
  }
  return result;
}

bool JamBase::LockArea() {
  bool ok = true;
  if (lock_count_ == 0) {
    ok = false;
    if (IsOpen(header_file_) && CheckLock(LockRegionRetry(header_file_, 0, 1)) == 0) {
      // The counters of other writers come in with the block. If it cannot be
      // read, the lock goes back: a stale block must never be written later.
      if (Check(SeekChecked(header_file_, 0)) &&
          Check(ReadBlockRetry(header_file_, info_.get(), JamHeaderInfo::kSize))) {
        ok = true;
      } else {
        status_ = LastFileErrorOr(platform::kDosDiskReadError);
        CheckLock(UnlockRegion(header_file_, 0, 1));
      }
    }
    lock_held_ = ok;
  }
  ++lock_count_;
  return ok;
}

bool JamBase::UnlockArea() {
  if (lock_count_ > 0) {
    --lock_count_;
    if (lock_count_ > 0) return true;
  }
  if (!lock_held_) return false;
  lock_held_ = false;
  const bool written = info_on_disk_ || WriteInfoBlock();
  info_on_disk_ = false;
  bool released = CheckLock(UnlockRegion(header_file_, 0, 1)) == 0;
  return written && released;
}

bool JamBase::WriteInfoBlock() {
  return Check(SeekChecked(header_file_, 0)) &&
         Check(WriteBlockRetry(header_file_, info_.get(), JamHeaderInfo::kSize));
}

void JamBase::PutFromName(std::string_view s) { from_ = CutText(s, kNameMax); }
void JamBase::PutToName(std::string_view s) { to_ = CutText(s, kNameMax); }
void JamBase::PutSubject(std::string_view s) { subject_ = CutText(s, kSubjectMax); }
void JamBase::PutDateText(std::string_view s) { date_text_ = CutText(s, kDateTextMax); }
void JamBase::PutTimeText(std::string_view s) { time_text_ = CutText(s, kTimeTextMax); }

void JamBase::BeginNewMessage() {
  DiscardSpill();
  text_length_ = 0;
  spill_start_ = 0;
  spill_error_ = 0;
  LineUnterminated = false;
  text_block_count_ = 0;  // the buffer now holds the new text, not a block of the text file
  std::memset(header_buf_.get(), 0, kHeaderBufferSize);
  header_ = JamMessageHeader{};
  header_.msgid_crc = 0xFFFFFFFFu;
  header_.reply_crc = 0xFFFFFFFFu;
  header_.password_crc = 0xFFFFFFFFu;
  from_.clear();
  to_.clear();
  subject_.clear();
  dest_ = NetAddress{};
  orig_ = NetAddress{};
  uint32_t now = NowPacked();
  date_text_ = DateText(now);
  time_text_ = TimeText(now).substr(0, kTimeTextMax);
}

bool JamBase::StartSpill() {
  std::string name = UniqueTempName(platform::CurrentDirectory());
  if (name.empty()) {
    status_ = LastFileErrorOr(platform::kDosAccessDenied);
    return false;
  }
  Check(AssignChecked(spill_, name));
  spill_.record_size = 1;
  // Exclusive and private: a name planted in the meantime (a link) is refused.
  platform::IoStatus st = spill_.handle.CreateExclusive(name, 0600);
  if (!Check(st.ok() ? Status() : Status(st.code(), CodeTable::kDos, name))) {
    status_ = st.code();
    return false;
  }
  return true;
}

void JamBase::DiscardSpill() {
  if (!IsOpen(spill_)) return;
  std::string name = spill_.name;
  Check(CloseChecked(spill_));
  EraseFile(name);
}

void JamBase::AppendChar(char c) {
  if (c == '\r') {
    LineUnterminated = false;
  } else if (c != '\n') {
    LineUnterminated = true;
  }
  // After a failed spill nothing more is kept: the message cannot be saved.
  if (spill_error_ != 0) return;
  if (text_length_ - spill_start_ >= kTextBufferSize) {
    if (!IsOpen(spill_) && !StartSpill()) {
      spill_error_ = status_;
      return;
    }
    bool ok = Check(WriteBlockRetry(spill_, text_buf_.get(), kTextBufferSize));
    status_ = LastFileError();
    if (!ok) {
      spill_error_ = LastFileErrorOr(platform::kDosDiskWriteError);
      status_ = spill_error_;
      return;
    }
    spill_start_ = text_length_;
  }
  text_buf_[text_length_ - spill_start_] = static_cast<uint8_t>(c);
  ++text_length_;
}

// The same as AppendChar of each character, a buffer's worth at a time.
void JamBase::AppendText(std::string_view s) {
  while (!s.empty()) {
    const uint32_t held = text_length_ - spill_start_;
    if (spill_error_ != 0 || held >= kTextBufferSize) {
      AppendChar(s.front());  // spills, or drops after a failed spill
      s.remove_prefix(1);
      continue;
    }
    const size_t n = std::min<size_t>(kTextBufferSize - held, s.size());
    std::memcpy(text_buf_.get() + held, s.data(), n);
    text_length_ += static_cast<uint32_t>(n);
    // LineUnterminated as the characters leave it: the last one that is not a
    // line feed decides.
    for (size_t i = n; i-- > 0;) {
      if (s[i] == '\n') continue;
      LineUnterminated = s[i] != '\r';
      break;
    }
    s.remove_prefix(n);
  }
}

void JamBase::AddSubfield(uint16_t id, std::string_view data) {
  const size_t used = header_.subfield_length;
  if (used + JamSubfieldHead::kSize + data.size() >= kJamSubfieldRoom) return;  // dropped
  uint8_t* p = header_buf_.get() + JamMessageHeader::kSize + used;
  PutU16(p + JamSubfieldHead::kIdAt, id);
  PutU16(p + JamSubfieldHead::kIdHighAt, 0);
  PutU32(p + JamSubfieldHead::kLengthAt, static_cast<uint32_t>(data.size()));
  if (!data.empty()) std::memcpy(p + JamSubfieldHead::kSize, data.data(), data.size());
  header_.subfield_length = static_cast<uint32_t>(used + JamSubfieldHead::kSize + data.size());
}

void JamBase::AppendControlLine(std::string_view s) {
  JamControlSubfield sub = ConvertControlLine(s);
  if (sub.dropped) return;
  if (header_.subfield_length + JamSubfieldHead::kSize + sub.data.size() + kHeaderFieldReserve >=
      kJamSubfieldRoom) {
    return;  // dropped: the rest of the room belongs to the header's own fields
  }
  if (sub.id == kJamSfMsgId) header_.msgid_crc = JamCrc(sub.data);
  if (sub.id == kJamSfReplyId) header_.reply_crc = JamCrc(sub.data);
  AddSubfield(sub.id, sub.data);
}

uint16_t JamBase::WriteText(uint64_t text_end) {
  if (!Check(SeekChecked(text_file_, text_end))) return LastFileErrorOr(platform::kDosDiskWriteError);
  const size_t buffered = text_length_ - spill_start_;
  if (!IsOpen(spill_)) {
    if (buffered > 0 && !Check(WriteBlockRetry(text_file_, text_buf_.get(), buffered))) {
      return LastFileErrorOr(platform::kDosDiskWriteError);
    }
    return 0;
  }
  uint16_t result = 0;
  if (buffered > 0 && !Check(WriteBlockRetry(spill_, text_buf_.get(), buffered))) {
    result = LastFileErrorOr(platform::kDosDiskWriteError);
  }
  if (result == 0 && !Check(SeekChecked(spill_, 0))) result = LastFileErrorOr(platform::kDosDiskReadError);
  uint64_t copied = 0;
  while (result == 0) {
    size_t got = 0;
    if (!Check(ReadBlockRetry(spill_, text_buf_.get(), kTextBlockSize, &got))) {
      result = LastFileErrorOr(platform::kDosDiskReadError);
      break;
    }
    if (got == 0) break;
    if (!Check(WriteBlockRetry(text_file_, text_buf_.get(), got))) {
      result = LastFileErrorOr(platform::kDosDiskWriteError);
      break;
    }
    copied += got;
  }
  // The spill file must give back exactly the text that went into it.
  if (result == 0 && copied != text_length_) result = platform::kDosDiskReadError;
  std::string name = spill_.name;
  if (!Check(CloseChecked(spill_))) status_ = LastFileError();
  if (!EraseFile(name)) status_ = LastFileErrorOr(platform::kDosAccessDenied);
  return result;
}

uint16_t JamBase::SaveMessage() {
  const uint64_t mark = OperationMark();
  return Settle(mark, SaveMessageSteps(), kJamLockFailed, area_path_);
}

// The fixed fields of the new header that do not depend on the area.
void JamBase::PrepareHeader() {
  std::memcpy(header_.signature, kJamSignature, 4);
  switch (mail_kind_) {
    case kMailLocal: header_.attribute |= kJamAttrTypeLocal; break;
    case kMailEcho: header_.attribute |= kJamAttrTypeEcho; break;
    case kMailNet: header_.attribute |= kJamAttrTypeNet; break;
    default: break;
  }
  header_.revision = 1;
  header_.date_processed = JamTimeNow();

  auto piece = [](const std::string& text, size_t from) {
    return TextToNumber(from < text.size() ? std::string_view(text).substr(from, 2)
                                           : std::string_view());
  };
  int32_t year = piece(date_text_, 6);
  year += year < 80 ? 2000 : 1900;
  header_.date_written = JamTimeFrom(static_cast<uint16_t>(year),
                                     static_cast<uint16_t>(piece(date_text_, 0)),
                                     static_cast<uint16_t>(piece(date_text_, 3)),
                                     static_cast<uint16_t>(piece(time_text_, 0)),
                                     static_cast<uint16_t>(piece(time_text_, 3)), 0);
}

// The new message's index record at the end of .jdx.
uint16_t JamBase::AppendIndexRecord(uint64_t index_records, uint64_t header_size) {
  JamIndexRecord record;
  record.to_crc = JamCrc(to_);
  record.header_offset = static_cast<uint32_t>(header_size);
  uint8_t bytes[JamIndexRecord::kSize];
  record.Store(bytes);
  if (Check(SeekChecked(index_file_, index_records)) && Check(WriteBlockRetry(index_file_, bytes, 1))) return 0;
  return LastFileErrorOr(platform::kDosDiskWriteError);
}

// The header with its subfields at the end of .jhr.
uint16_t JamBase::AppendHeader(uint64_t header_size) {
  if (!to_.empty()) AddSubfield(kJamSfRecipient, to_);
  if (!from_.empty()) AddSubfield(kJamSfSender, from_);
  if (!subject_.empty()) {
    AddSubfield(HasFileReqFlag() ? kJamSfRequestedFile : kJamSfSubject, subject_);
  }
  if (!IsZero(dest_)) AddSubfield(kJamSfDestAddr, FormatNetAddress(dest_));
  if (!IsZero(orig_)) AddSubfield(kJamSfOrigAddr, FormatNetAddress(orig_));
  header_.Store(header_buf_.get());
  const size_t header_bytes = JamMessageHeader::kSize + header_.subfield_length;
  if (Check(SeekChecked(header_file_, header_size)) &&
      Check(WriteBlockRetry(header_file_, header_buf_.get(), header_bytes))) {
    return 0;
  }
  return LastFileErrorOr(platform::kDosDiskWriteError);
}

// Takes back what a failed save appended, so that no index record points at a
// header that is not there and the texts stay back to back. Only this object
// appends while it holds the lock.
void JamBase::TakeBackSave(const SaveEnds& ends, bool index_written) {
  if (Check(SeekChecked(text_file_, ends.text_size))) Check(TruncateChecked(text_file_));
  if (index_written) {
    if (Check(SeekChecked(index_file_, ends.index_records))) Check(TruncateChecked(index_file_));
    if (Check(SeekChecked(header_file_, ends.header_size))) Check(TruncateChecked(header_file_));
  }
}

// The steps of the lock protocol above JamBase (jam_base.h), in their order.
uint16_t JamBase::SaveMessageSteps() {
  if (LineUnterminated) {
    AppendChar('\r');
    AppendChar('\n');
  }
  if (spill_error_ != 0) {
    // Part of the text was lost on its way to the spill file: store nothing.
    DiscardSpill();
    return spill_error_;
  }
  PrepareHeader();
  return UnderUpdateLock([this] { return SaveLocked(); });
}

// Takes the update lock (or counts the caller's) with the header-info block
// read again under it, runs work, and gives the lock back. A lock not had is 5
// and work does not run; a block that cannot be written back with the release
// fails what work did: the counters on disk would not count it.
uint16_t JamBase::UnderUpdateLock(const std::function<uint16_t()>& work) {
  if (!LockArea()) {
    UnlockArea();
    return kJamLockFailed;
  }
  uint16_t rc = work();
  if (!UnlockArea() && rc == 0) rc = LastFileErrorOr(platform::kDosDiskWriteError);
  return rc;
}

// Under the lock: a dead writer's last index record taken off, the ends of the
// files, the text, the index record and the header in this order, then the
// counters (or the failed save taken back).
uint16_t JamBase::SaveLocked() {
  // The index and header sizes come from the look at the last save, taken
  // under this same lock.
  SaveEnds ends;
  uint16_t result = TakeBackUnfinishedSave(&ends.index_records, &ends.header_size);
  const bool sizes_known = result == 0 && Check(FileSizeChecked(text_file_, &ends.text_size));
  if (!sizes_known && result == 0) result = LastFileErrorOr(platform::kDosDiskReadError);
  header_.text_offset = static_cast<uint32_t>(ends.text_size);
  header_.message_number = static_cast<uint32_t>(ends.index_records + BaseNumber());
  header_.text_length = text_length_;

  // The text, the index record, the header: in this order.
  if (result == 0) result = WriteText(ends.text_size);
  const bool text_written = result == 0;
  if (result == 0) result = AppendIndexRecord(ends.index_records, ends.header_size);
  const bool index_written = text_written && result == 0;
  if (result == 0) result = AppendHeader(ends.header_size);

  // The counters, or the failed save taken back.
  if (result == 0) {
    const uint32_t active = InfoField(JamHeaderInfo::kActiveMsgsAt);
    const uint32_t changes = InfoField(JamHeaderInfo::kModCounterAt);
    SetInfoField(JamHeaderInfo::kActiveMsgsAt, active + 1);
    SetInfoField(JamHeaderInfo::kModCounterAt, changes + 1);
    // When this save holds the outermost lock, the block goes back now, still
    // under the lock (the release then has nothing left to write): a block that
    // cannot be written takes the message back, so that a failed save leaves
    // no message the counters do not count.
    if (lock_count_ == 1) {
      if (WriteInfoBlock()) {
        info_on_disk_ = true;
      } else {
        result = LastFileErrorOr(platform::kDosDiskWriteError);
        SetInfoField(JamHeaderInfo::kActiveMsgsAt, active);
        SetInfoField(JamHeaderInfo::kModCounterAt, changes);
        // The release writes the block as it was read under the lock, in case
        // the failed write left part of the new one.
        TakeBackSave(ends, index_written);
      }
    }
  } else if (sizes_known) {
    TakeBackSave(ends, index_written);
  }
  return result;
}

}  // namespace msgbase
