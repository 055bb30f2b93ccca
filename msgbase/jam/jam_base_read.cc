// JamBase: the reading side. The cursor over the index, loading a header (its
// subfields become header fields and control lines), reading the text, the
// search by recipient, rewriting and deleting. Damaged files are read within
// their bounds: what points outside a file or runs past its room ends the walk
// and leaves kJamDamaged in the status word.
#include <algorithm>
#include <cstring>

#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_crc.h"
#include "msgbase/jam/jam_time.h"
#include "msgbase/text_date.h"
#include "platform/dos_error.h"

namespace msgbase {

namespace {

constexpr size_t kNameMax = 65;
constexpr size_t kSubjectMax = 100;
constexpr size_t kAddressMax = 128;
constexpr size_t kControlDataMax = 240;
constexpr size_t kSearchNameMax = 35;
constexpr int64_t kWindowBack = 30;  // records kept before the one asked for
constexpr int64_t kTextBlockBack = 80;

std::string_view Capped(const uint8_t* data, size_t length, size_t max) {
  return std::string_view(reinterpret_cast<const char*>(data), std::min(length, max));
}

}  // namespace

// ---- The index and the cursor -------------------------------------------

int64_t JamBase::Highest(int64_t number) {
  if (read_only_ && index_records_seen_ >= 0 && number < index_records_seen_ + BaseNumber()) {
    return index_records_seen_ + BaseNumber() - 1;
  }
  uint64_t records = 0;
  index_records_seen_ = -1;
  if (!IsOpen(index_file_) || !Check(FileSizeChecked(index_file_, &records))) {
    status_ = LastFileErrorOr(platform::kDosInvalidHandle);
    records = 0;
  } else {
    index_records_seen_ = static_cast<int64_t>(records);
  }
  return static_cast<int64_t>(records) + BaseNumber() - 1;
}

uint32_t JamBase::GetHighestNumber() { return static_cast<uint32_t>(Highest()); }

bool JamBase::LocateIndex(int64_t number, JamIndexRecord* record, size_t* window_slot) {
  const int64_t k = number - static_cast<int64_t>(BaseNumber());
  if (k < 0) return false;
  if (!(window_start_ <= k && k < window_start_ + window_count_)) {
    window_start_ = std::max<int64_t>(k - kWindowBack, 0);
    window_count_ = 0;
    size_t got = 0;
    if (!Check(SeekChecked(index_file_, static_cast<uint64_t>(window_start_))) ||
        !Check(ReadBlockRetry(index_file_, window_.get(), kIndexWindowSize, &got))) {
      status_ = LastFileErrorOr(platform::kDosDiskReadError);
      return false;
    }
    status_ = 0;
    window_count_ = static_cast<uint16_t>(got);
    if (k >= window_start_ + window_count_) return false;
  }
  const size_t slot = static_cast<size_t>(k - window_start_);
  record->Load(window_.get() + slot * JamIndexRecord::kSize);
  if (window_slot) *window_slot = slot;
  return true;
}

// A record whose header is not (yet) in the header file is a save still in
// progress, or one whose writer died between the index record and the header
// (the next save takes it back): there is no message to show.
bool JamBase::MessageExists(int64_t number) {
  JamIndexRecord record;
  if (!LocateIndex(number, &record) || !record.Exists()) return false;
  const uint64_t fixed_end = uint64_t{record.header_offset} + JamMessageHeader::kSize;
  if (fixed_end > header_size_seen_ && !Check(FileSizeChecked(header_file_, &header_size_seen_))) return false;
  return fixed_end <= header_size_seen_;
}

void JamBase::SeekFrom(uint32_t number) {
  current_ = std::max<int64_t>(static_cast<int64_t>(number) - 1,
                               static_cast<int64_t>(BaseNumber()) - 1);
  SeekForward();
}

void JamBase::SeekForward() {
  if (current_ <= Highest(current_)) ++current_;
  while (current_ <= Highest(current_) && !MessageExists(current_)) ++current_;
}

void JamBase::SeekBackward() {
  const int64_t base = BaseNumber();
  const int64_t highest = Highest();
  if (current_ > highest + 1) current_ = highest + 1;
  if (current_ >= base) --current_;
  while (current_ >= base && !MessageExists(current_)) --current_;
}

uint32_t JamBase::GetHighestActiveNumber() {
  SeekFrom(GetHighestNumber());
  if (!SeekSucceeded()) SeekBackward();
  return SeekSucceeded() ? static_cast<uint32_t>(current_) : 0;
}

bool JamBase::SeekSucceeded() {
  return static_cast<int64_t>(BaseNumber()) <= current_ && current_ <= Highest(current_);
}

// ---- Headers --------------------------------------------------------------

size_t JamBase::ReadHeaderAt(uint32_t offset) {
  std::memset(header_buf_.get(), 0, kHeaderBufferSize);
  size_t got = 0;
  if (!Check(SeekChecked(header_file_, offset)) ||
      !Check(ReadBlockRetry(header_file_, header_buf_.get(), kHeaderBufferSize, &got))) {
    status_ = LastFileErrorOr(platform::kDosDiskReadError);
    return 0;
  }
  if (got < JamMessageHeader::kSize) {
    // The index points past the end of the header file.
    status_ = platform::kDosDiskReadError;
    return 0;
  }
  return got;
}

// Calls visit(id, data, length) for each subfield within the bytes read and the
// header's subfield length, never beyond the subfield room. False when the
// subfields run past one of those bounds.
template <typename Visit>
static bool WalkSubfields(const uint8_t* buf, size_t bytes_read, uint32_t subfield_length,
                          Visit visit) {
  bool whole = true;
  uint64_t limit = subfield_length;
  const uint64_t available = bytes_read - JamMessageHeader::kSize;
  if (limit > kJamSubfieldRoom) {
    limit = kJamSubfieldRoom;
    whole = false;
  }
  if (limit > available) {
    limit = available;
    whole = false;
  }
  const uint8_t* room = buf + JamMessageHeader::kSize;
  uint64_t pos = 0;
  while (pos < limit) {
    if (pos + JamSubfieldHead::kSize > limit) return false;
    const uint16_t id = GetU16(room + pos + JamSubfieldHead::kIdAt);
    const uint32_t length = GetU32(room + pos + JamSubfieldHead::kLengthAt);
    const uint64_t data = pos + JamSubfieldHead::kSize;
    if (data + length > limit) return false;
    visit(id, room + data, static_cast<size_t>(length));
    pos = data + length;
  }
  return whole;
}

void JamBase::AddControlLine(std::string_view prefix, std::string_view data) {
  auto put = [this](char c) {
    if (control_count_ < kControlBufferSize) control_[control_count_++] = c;
  };
  put('\x01');
  for (char c : prefix) put(c);
  for (char c : data) put(c);
  put('\r');
}

void JamBase::ReadSubfields(size_t bytes_read) {
  const bool whole = WalkSubfields(
      header_buf_.get(), bytes_read, header_.subfield_length,
      [this](uint16_t id, const uint8_t* data, size_t length) {
        switch (id) {
          case kJamSfOrigAddr:
          case kJamSfDestAddr: {
            NetAddress a;
            ParseNetAddress(Capped(data, length, kAddressMax), NetAddress{}, &a);
            (id == kJamSfOrigAddr ? orig_ : dest_) = a;
            break;
          }
          case kJamSfSender: from_ = Capped(data, length, kNameMax); break;
          case kJamSfRecipient: to_ = Capped(data, length, kNameMax); break;
          case kJamSfSubject: subject_ = Capped(data, length, kSubjectMax); break;
          case kJamSfAttachedFile:
            if (HasFileAttachFlag()) subject_ = Capped(data, length, kSubjectMax);
            break;
          case kJamSfRequestedFile:
            if (HasFileReqFlag()) subject_ = Capped(data, length, kSubjectMax);
            break;
          case kJamSfMsgId: AddControlLine("MSGID: ", Capped(data, length, kControlDataMax)); break;
          case kJamSfReplyId: AddControlLine("REPLY: ", Capped(data, length, kControlDataMax)); break;
          case kJamSfPid: AddControlLine("PID: ", Capped(data, length, kControlDataMax)); break;
          case kJamSfTrace: AddControlLine("Via ", Capped(data, length, kControlDataMax)); break;
          case kJamSfControlLine: AddControlLine("", Capped(data, length, kControlDataMax)); break;
          case kJamSfSeenBy: AddControlLine("SEEN-BY: ", Capped(data, length, kControlDataMax)); break;
          case kJamSfPath: AddControlLine("PATH: ", Capped(data, length, kControlDataMax)); break;
          case kJamSfFlags: AddControlLine("FLAGS: ", Capped(data, length, kControlDataMax)); break;
          default: break;
        }
      });
  if (!whole) status_ = kJamDamaged;
}

void JamBase::ClearLoaded() {
  status_ = 0;
  LineUnterminated = false;
  from_.clear();
  to_.clear();
  subject_.clear();
  control_count_ = 0;
}

void JamBase::LoadHeader() {
  ClearLoaded();
  if (!SeekSucceeded()) return;
  JamIndexRecord record;
  if (!LocateIndex(current_, &record)) {
    if (status_ == 0) status_ = kJamDamaged;
    return;
  }
  const size_t got = ReadHeaderAt(record.header_offset);
  if (got == 0) return;
  LoadReadHeader(got);
}

void JamBase::LoadReadHeader(size_t got) {
  header_.Load(header_buf_.get());
  const BrokenDateTime written = JamTimeToDate(header_.date_written);
  date_text_ = FormatDateTime("MM-DD-YY", written);
  time_text_ = FormatDateTime("HH:II", written);
  orig_ = NetAddress{};
  dest_ = NetAddress{};
  ReadSubfields(got);
}

uint16_t JamBase::RewriteHeader() {
  const uint64_t mark = OperationMark();
  return Settle(mark, RewriteHeaderSteps(), kJamLockFailed, area_path_);
}

uint16_t JamBase::RewriteHeaderSteps() {
  status_ = UnderUpdateLock([this] { return RewriteLocked(); });
  return status_;
}

// The 76-byte fixed part of the loaded header, in place, where the index says
// it stands.
uint16_t JamBase::RewriteLocked() {
  JamIndexRecord record;
  uint64_t header_size = 0;
  if (!LocateIndex(current_, &record) || !record.Exists() ||
      !Check(FileSizeChecked(header_file_, &header_size)) ||
      uint64_t{record.header_offset} + JamMessageHeader::kSize > header_size) {
    // Never write where no header of this message stands.
    return kJamDamaged;
  }
  uint8_t bytes[JamMessageHeader::kSize];
  header_.Store(bytes);
  if (!Check(SeekChecked(header_file_, record.header_offset)) ||
      !Check(WriteBlockRetry(header_file_, bytes, JamMessageHeader::kSize))) {
    return LastFileErrorOr(platform::kDosDiskWriteError);
  }
  return 0;
}

uint16_t JamBase::DeleteCurrent() {
  const uint64_t mark = OperationMark();
  return Settle(mark, DeleteCurrentSteps(), kJamLockFailed, area_path_);
}

uint16_t JamBase::DeleteCurrentSteps() {
  if (HasDeletedFlag()) return kJamLockFailed;
  status_ = UnderUpdateLock([this] { return DeleteLocked(); });
  return status_;
}

// The header rewritten with the deleted attribute (the nested lock is counted),
// the counters lowered, and the message's index record marked deleted.
uint16_t JamBase::DeleteLocked() {
  header_.attribute |= kJamAttrDeleted;
  const uint16_t rewritten = RewriteHeader();
  if (rewritten != 0) {
    header_.attribute &= ~kJamAttrDeleted;
    return rewritten;
  }
  const uint32_t active = InfoField(JamHeaderInfo::kActiveMsgsAt);
  if (active > 0) SetInfoField(JamHeaderInfo::kActiveMsgsAt, active - 1);
  SetInfoField(JamHeaderInfo::kModCounterAt, InfoField(JamHeaderInfo::kModCounterAt) + 1);
  // Only this message's record is written back: the rest of the window may
  // be older than what other writers have since put there.
  JamIndexRecord record;
  size_t slot = 0;
  if (LocateIndex(current_, &record, &slot)) {
    record.to_crc = JamIndexRecord::kDeleted;
    record.header_offset = JamIndexRecord::kDeleted;
    uint8_t* bytes = window_.get() + slot * JamIndexRecord::kSize;
    record.Store(bytes);
    if (!Check(SeekChecked(index_file_, static_cast<uint64_t>(window_start_) + slot)) ||
        !Check(WriteBlockRetry(index_file_, bytes, 1))) {
      return LastFileErrorOr(platform::kDosDiskWriteError);
    }
  }
  return 0;
}

// ---- Search by recipient --------------------------------------------------

void JamBase::FindToNameFirst(std::string_view name1, std::string_view name2) {
  find_names_[0] = std::string(name1.substr(0, std::min(name1.size(), kSearchNameMax)));
  find_names_[1] = std::string(name2.substr(0, std::min(name2.size(), kSearchNameMax)));
  find_crcs_[0] = JamCrc(name1);
  find_crcs_[1] = JamCrc(name2);
  status_ = 0;
  current_ = static_cast<int64_t>(BaseNumber()) - 1;
  FindToNameNext();
}

bool JamBase::RecipientMatches(size_t bytes_read) {
  const std::string upper1 = UpperText(find_names_[0]);
  const std::string upper2 = UpperText(find_names_[1]);
  bool match = false;
  WalkSubfields(header_buf_.get(), bytes_read, GetU32(header_buf_.get() + JamMessageHeader::kSubfieldLenAt),
                [&](uint16_t id, const uint8_t* data, size_t length) {
                  if (id != kJamSfRecipient || match) return;
                  const std::string name = UpperText(Capped(data, length, kNameMax));
                  match = name == upper1 || name == upper2;
                });
  return match;
}

void JamBase::FindToNameNext() {
  const int64_t highest = Highest();
  for (;;) {
    ++current_;
    if (current_ > highest || status_ != 0) return;
    JamIndexRecord record;
    // Deleted messages and messages without a recipient are passed over, even
    // when a search name is empty and its checksum looks like theirs.
    if (!LocateIndex(current_, &record) || !record.Exists()) continue;
    if (record.to_crc != find_crcs_[0] && record.to_crc != find_crcs_[1]) continue;
    const size_t got = ReadHeaderAt(record.header_offset);
    if (got == 0) continue;
    const uint32_t attribute = GetU32(header_buf_.get() + JamMessageHeader::kAttributeAt);
    if (attribute & kJamAttrReceived) continue;
    if (RecipientMatches(got)) return;
  }
}

// ---- Text -----------------------------------------------------------------

void JamBase::BeginTextRead() {
  LineUnterminated = false;
  text_failed_ = false;
  text_end_ = static_cast<int64_t>(header_.text_offset) + header_.text_length - 1;
  uint64_t size = 0;
  if (IsOpen(text_file_) && Check(FileSizeChecked(text_file_, &size)) &&
      text_end_ >= static_cast<int64_t>(size)) {
    // The text runs past the end of the text file: read what is there.
    status_ = kJamDamaged;
    text_end_ = static_cast<int64_t>(size) - 1;
  }
  text_pos_ = control_count_ > 0 ? -static_cast<int64_t>(control_count_)
                                 : static_cast<int64_t>(header_.text_offset);
}

char JamBase::GetTextChar() {
  if (text_pos_ < 0) {
    const int64_t at = control_count_ + text_pos_;
    char c = at >= 0 ? control_[at] : '\0';
    ++text_pos_;
    if (text_pos_ == 0 || at < 0) text_pos_ = header_.text_offset;
    return c;
  }
  if (text_pos_ < text_block_start_ || text_pos_ >= text_block_start_ + text_block_count_) {
    text_block_start_ = std::max<int64_t>(text_pos_ - kTextBlockBack, 0);
    text_block_count_ = 0;
    size_t got = 0;
    if (!Check(SeekChecked(text_file_, static_cast<uint64_t>(text_block_start_))) ||
        !Check(ReadBlockRetry(text_file_, text_buf_.get(), kTextBlockSize, &got))) {
      status_ = LastFileErrorOr(platform::kDosDiskReadError);
      got = 0;
    }
    text_block_count_ = static_cast<uint16_t>(got);
    if (text_pos_ >= text_block_start_ + text_block_count_) {
      // Nothing there: the text ends here.
      if (status_ == 0) status_ = kJamDamaged;
      text_failed_ = true;
      ++text_pos_;
      return '\0';
    }
  }
  char c = static_cast<char>(text_buf_[text_pos_ - text_block_start_]);
  ++text_pos_;
  return c;
}

bool JamBase::TextAtEnd() {
  if (text_pos_ < 0) return false;
  return text_failed_ || text_pos_ < static_cast<int64_t>(header_.text_offset) ||
         text_pos_ > text_end_;
}

void JamBase::SetTextPosition(uint32_t position) {
  const int32_t signed_position = static_cast<int32_t>(position);
  if (signed_position < 0 && -static_cast<int64_t>(signed_position) <= control_count_) {
    text_pos_ = signed_position;
  } else {
    text_pos_ = position;
  }
}

std::string JamBase::GetTextLine(uint16_t max_length) {
  // The JAM reader takes its first character before it tests for the end: at
  // the end of the text an empty line comes back and the position moves on by
  // one. Everything else is the common line reader.
  if (TextAtEnd()) {
    ++text_pos_;
    return std::string();
  }
  return MsgBase::GetTextLine(max_length);
}

}  // namespace msgbase
