// Lock protocol of a Hudson base
//
// One lock guards the whole base: the bytes 406 and 407 of msginfo.bbs, just past
// its one 406-byte record. Programs of this format lock the byte past the record
// counting either from 0 (406) or from 1 (407); both bytes are taken in one
// exclusive byte-range lock, so a writer of either convention is kept out. The
// lock is tried up to 150 times, 100 ms apart.
//
// SaveMessage, under the lock:
//   1. re-reads the counters record of msginfo.bbs (another program may have
//      posted while the lock was free);
//   2. takes the ends of msghdr.bbs, msgtoidx.bbs, msgidx.bbs and msgtxt.bbs as
//      they are now, and checks that the text file has room and that a message
//      number is left;
//   3. appends the text blocks, the header, the recipient record, the index
//      record (readers find messages through the index, so it comes last) and,
//      for mail waiting for export, the header record number to echomail.bbs or
//      netmail.bbs;
//   4. writes the counters record back (highest number, total, board count), and
//      only then releases the lock.
// A write that fails cuts every file back to the size it had in step 2 (and
// takes back its export entry) and the lock is released without writing the
// counters: the base stays as it was. Records that a writer which died inside
// its save left behind the counters are cut off under the lock before step 2
// (see hudson_unfinished_save.cc).
// The written data is forced to disk after the release.
//
// DeleteCurrent takes the same lock, re-reads the counters and the header, writes
// the header, recipient and index records of the message and then the counters.
// RewriteHeader writes those three records without the lock.
//
// OpenArea checks the file sizes without the lock. Because a writer appends the
// three records of a message one after the other, a check that fails is repeated
// under the lock before the base is called inconsistent (5000); under the lock
// a dead writer's records are taken back first. A base found with
// none of its files is created (see hudson_files.h) so that two programs creating
// it at the same moment never empty each other's files.
#include "msgbase/hudson/hudson_base.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "msgbase/hudson/hudson_files.h"
#include "msgbase/text_date.h"
#include "platform/dos_error.h"

namespace msgbase {

using namespace hudson;

HudsonBase::HudsonBase() {
  SetCodeTable(CodeTable::kHudson);
  text_.reset(new (std::nothrow) uint8_t[kMaxBlocks * kBlockSize]);
  index_chunk_.reset(new (std::nothrow) uint8_t[kIndexChunk * kIndexSize]);
  to_index_chunk_.reset(new (std::nothrow) uint8_t[kToIndexChunk * kToIndexSize]);
  if (!text_ || !index_chunk_ || !to_index_chunk_) {
    text_.reset();
    index_chunk_.reset();
    to_index_chunk_.reset();
    constructed_ok_ = false;
    return;
  }
  std::memset(text_.get(), 0, kMaxBlocks * kBlockSize);
}

HudsonBase::~HudsonBase() = default;

void HudsonBase::SetAreaPath(std::string_view path) {
  board_ = TextToNumber(path.substr(0, std::min<size_t>(3, path.size())));
  directory_ = std::string(path.size() > 3 ? path.substr(3) : std::string_view());
  AddBackslash(directory_);
  Check(AssignChecked(info_, HudsonFileName(directory_, kInfoName)));
  Check(AssignChecked(text_file_, HudsonFileName(directory_, kTextName)));
  Check(AssignChecked(header_file_, HudsonFileName(directory_, kHeaderName)));
  Check(AssignChecked(to_index_, HudsonFileName(directory_, kToIndexName)));
  Check(AssignChecked(index_, HudsonFileName(directory_, kIndexName)));
}

uint16_t HudsonBase::TakeLockByte() { return CheckLock(LockRegionRetry(info_, kLockOffset, kLockLength)); }

void HudsonBase::ReleaseLockByte() { CheckLock(UnlockRegion(info_, kLockOffset, kLockLength)); }

// The size check once more, while no writer of the base is between two records.
uint16_t HudsonBase::RecheckUnderLock() {
  SharedFile info;
  Check(AssignChecked(info, info_.name));
  if (!Check(ResetRetry(info, kInfoSize, kModeReadWriteDenyNone))) return kHudsonInconsistent;
  uint16_t result = kHudsonInconsistent;
  if (CheckLock(LockRegionRetry(info, kLockOffset, kLockLength)) == 0) {
    // Still failing under the lock: a writer died between two records.
    // Counters that could not be written leave the base as the dead writer left
    // it: the open fails rather than going on from counters that miss messages.
    bool counters_written = true;
    if (CheckHudsonFiles(directory_) != 0 && OpenFiles() == 0) {
      bool counted_more = false;
      if (ReadCounters() && TakeBackUnfinishedSave(&counted_more) == 0 && counted_more) {
        counters_written = WriteCounters();
      }
      for (SharedFile* f : {&index_, &to_index_, &text_file_, &header_file_, &info_}) Check(CloseChecked(*f));
    }
    if (counters_written && CheckHudsonFiles(directory_) == 0) result = 0;
    CheckLock(UnlockRegion(info, kLockOffset, kLockLength));
  }
  Check(CloseChecked(info));
  return result;
}

// CheckHudsonFiles, with the two ways in which a base that other programs are
// writing right now fails it for a moment: a writer between two records (the
// check is repeated under the lock), and a base being created (it is completed:
// state 1). A check that failed while msginfo.bbs was still missing is made once
// more, as the creator may have finished and posted in between.
int HudsonBase::StateForOpening() {
  int state = 2;
  for (int attempt = 0; attempt < 2 && state == 2; ++attempt) {
    state = CheckHudsonFiles(directory_);
    if (state == 2 && FileSizeByName(info_.name) == static_cast<int64_t>(kInfoSize)) {
      return RecheckUnderLock() == 0 ? 0 : 2;
    }
    if (state == 2 && HudsonBaseBeingCreated(directory_)) state = 1;
  }
  return state;
}

bool HudsonBase::AllFilesThere() const {
  for (const char* name : {kHeaderName, kTextName, kIndexName, kToIndexName}) {
    if (FileSizeByName(HudsonFileName(directory_, name)) < 0) return false;
  }
  return true;
}

uint16_t HudsonBase::OpenFiles() {
  uint16_t result = 0;
  const struct {
    SharedFile* file;
    size_t record_size;
  } files[] = {{&index_, kIndexSize},
               {&to_index_, kToIndexSize},
               {&text_file_, kBlockSize},
               {&header_file_, kHeaderSize},
               {&info_, kInfoSize}};
  const uint8_t mode = read_only_ ? kModeReadDenyNone : kModeReadWriteDenyNone;
  for (const auto& f : files) {
    if (!Check(ResetRetry(*f.file, f.record_size, mode))) result = LastFileError();
  }
  if (result != 0) {
    for (const auto& f : files) Check(CloseChecked(*f.file));
  }
  return result;
}

uint16_t HudsonBase::OpenArea() {
  const uint64_t mark = OperationMark();
  return Settle(mark, OpenAreaSteps(), kHudsonLockFailed, directory_);
}

uint16_t HudsonBase::OpenAreaSteps() {
  uint16_t result = 0;
  if (!open_) {
    // The counters have room for boards 1 to 200 only.
    if (board_ < 1 || board_ > kBoards) return kHudsonBadBoard;
    // Reading only, nothing is created or repaired: a base that is not there
    // does not open, and one whose five files are there with a whole counters
    // record but record counts that disagree (what a killed writer leaves) is
    // read as it stands: every read stays inside the files.
    int state = read_only_ ? CheckHudsonFiles(directory_) : StateForOpening();
    if (read_only_ && state == 1) return platform::kDosFileNotFound;
    if (read_only_ && state == 2 &&
        FileSizeByName(info_.name) == static_cast<int64_t>(kInfoSize) && AllFilesThere()) {
      state = 0;
    }
    if (state == 1) {
      result = CreateArea(100, 100);
      if (result != 0) return result;
    } else if (state == 2) {
      return kHudsonInconsistent;
    }
    result = OpenFiles();
  }
  if (result == 0 && !ReadCounters()) result = kHudsonNoCounters;
  open_ = result == 0;
  return result;
}

uint16_t HudsonBase::CloseArea() {
  if (!open_) return 0;
  uint16_t result = 0;
  // A caller that took the lock and closes without giving it back still gets
  // its counters written, so the records it saved are counted.
  if (locked_ && !UnlockArea()) result = kHudsonLockFailed;
  for (SharedFile* f : {&index_, &to_index_, &text_file_, &header_file_, &info_}) {
    if (!Check(CloseChecked(*f)) && result == 0) result = LastFileError();
  }
  open_ = false;
  return result;
}

uint16_t HudsonBase::CreateArea(uint16_t, uint16_t) { return CreateHudsonFiles(directory_); }

bool HudsonBase::AreaExists() { return CheckHudsonFiles(directory_) != 1; }

bool HudsonBase::ReadCounters() {
  uint8_t record[kInfoSize];
  if (!Check(SeekChecked(info_, 0)) || !Check(ReadBlockRetry(info_, record, 1))) return false;
  DecodeInfo(record, &counters_);
  return true;
}

bool HudsonBase::WriteCounters() {
  uint8_t record[kInfoSize];
  EncodeInfo(counters_, record);
  return Check(SeekChecked(info_, 0)) && Check(WriteBlockRetry(info_, record, 1));
}

bool HudsonBase::LockArea() {
  if (locked_) return true;
  if (!open_) return false;
  if (TakeLockByte() != 0) return false;
  if (!ReadCounters()) {
    ReleaseLockByte();
    return false;
  }
  locked_ = true;
  return true;
}

bool HudsonBase::UnlockArea() {
  if (!locked_) return true;
  bool ok = WriteCounters();
  if (CheckLock(UnlockRegion(info_, kLockOffset, kLockLength)) != 0) ok = false;
  locked_ = false;
  return ok;
}

// ---- The new message ----

void HudsonBase::BeginNewMessage() {
  block_ = 0;
  position_ = 0;
  header_ = HeaderRecord();
  echo_ = false;
  PutTimeText("00:00");
  PutDateText("00-00-00");
  PutToName("* Blank *");
  PutFromName("* Blank *");
  PutSubject("* Blank *");
  ends_with_cr_ = true;
  orig_point_ = dest_point_ = 0;
  loaded_blocks_ = 0;
  read_block_ = read_position_ = 0;
}

void HudsonBase::PutFromName(std::string_view s) {
  PutPascalText(header_.from_name.data(), kNameCapacity, s);
}
void HudsonBase::PutToName(std::string_view s) {
  PutPascalText(header_.to_name.data(), kNameCapacity, s);
}
void HudsonBase::PutSubject(std::string_view s) {
  PutPascalText(header_.subject.data(), kSubjectCapacity, s);
}

void HudsonBase::PutDateText(std::string_view s) {
  std::string t = PadLeft(s, '0', kDateCapacity);
  t[2] = '-';
  t[5] = '-';
  PutPascalText(header_.date.data(), kDateCapacity, t);
}

void HudsonBase::PutTimeText(std::string_view s) {
  std::string t = PadLeft(s, '0', kTimeCapacity);
  t[2] = ':';
  PutPascalText(header_.time.data(), kTimeCapacity, t);
}

void HudsonBase::PutOrigAddr(const NetAddress& a) {
  header_.orig_zone = static_cast<uint8_t>(a.zone);
  header_.orig_net = a.net;
  header_.orig_node = a.node;
  orig_point_ = a.point;
  if (a.point != 0 && mail_kind_ == kMailNet) {
    AppendLine("\x01" "FMPT " + NumberText(a.point));
  }
}

void HudsonBase::PutDestAddr(const NetAddress& a) {
  header_.dest_zone = static_cast<uint8_t>(a.zone);
  header_.dest_net = a.net;
  header_.dest_node = a.node;
  dest_point_ = a.point;
  if (a.point != 0 && mail_kind_ == kMailNet) {
    AppendLine("\x01" "TOPT " + NumberText(a.point));
  }
}

void HudsonBase::PutCost(uint16_t cost) { header_.cost = cost; }
void HudsonBase::PutReplyTo(uint32_t n) { header_.reply_to = static_cast<uint16_t>(n); }
void HudsonBase::PutFirstReply(uint32_t n) { header_.first_reply = static_cast<uint16_t>(n); }

namespace {
void SetBit(uint8_t& field, uint8_t mask, bool on) {
  field = static_cast<uint8_t>(on ? (field | mask) : (field & ~mask));
}
}  // namespace

void HudsonBase::PutLocalFlag(bool b) { SetBit(header_.attributes, kAttrLocal, b); }
void HudsonBase::PutPrivateFlag(bool b) { SetBit(header_.attributes, kAttrPrivate, b); }
void HudsonBase::PutReceivedFlag(bool b) { SetBit(header_.attributes, kAttrReceived, b); }
void HudsonBase::PutKillSentFlag(bool b) { SetBit(header_.net_attributes, kNetKillSent, b); }
void HudsonBase::PutSentFlag(bool b) { SetBit(header_.net_attributes, kNetSent, b); }
void HudsonBase::PutFileAttachFlag(bool b) { SetBit(header_.net_attributes, kNetFileAttach, b); }
void HudsonBase::PutCrashFlag(bool b) { SetBit(header_.net_attributes, kNetCrash, b); }
void HudsonBase::PutReceiptReqFlag(bool b) { SetBit(header_.net_attributes, kNetReceiptReq, b); }
void HudsonBase::PutAuditReqFlag(bool b) { SetBit(header_.net_attributes, kNetAuditReq, b); }
void HudsonBase::PutIsReceiptFlag(bool b) { SetBit(header_.net_attributes, kNetIsReceipt, b); }
void HudsonBase::PutFileReqFlag(bool b) { SetBit(header_.net_attributes, kNetFileReq, b); }
void HudsonBase::PutEchoFlag(bool b) { echo_ = b; }
void HudsonBase::SetMailKind(uint8_t kind) { mail_kind_ = kind; }

void HudsonBase::AppendChar(char c) {
  if (block_ == kMaxBlocks - 1 && position_ == kBlockText) return;  // the buffer is full
  if (position_ == kBlockText) {
    Block(block_)[0] = static_cast<uint8_t>(kBlockText);
    ++block_;
    position_ = 0;
  }
  uint8_t u = static_cast<uint8_t>(c);
  if (u == 13) {
    ends_with_cr_ = true;
  } else if (u != 10 && u != 141) {
    ends_with_cr_ = false;
  }
  ++position_;
  Block(block_)[position_] = u;
}

// ---- Saving ----

uint16_t HudsonBase::SeekHudsonEnds() {
  for (SharedFile* f : {&index_, &to_index_, &text_file_, &header_file_}) {
    uint64_t records = 0;
    if (!Check(FileSizeChecked(*f, &records)) || !Check(SeekChecked(*f, records))) return LastFileError();
  }
  return 0;
}

uint16_t HudsonBase::AppendExportEntry(const char* list_name, uint16_t record_number,
                                       int64_t* old_size) {
  SharedFile list;
  Check(AssignChecked(list, HudsonFileName(directory_, list_name)));
  *old_size = -1;
  if (!Check(ResetRetry(list, kExportEntrySize, kModeReadWriteDenyNone))) {
    if (!Check(CreateNewChecked(list, kExportEntrySize)) &&
        !Check(ResetRetry(list, kExportEntrySize, kModeReadWriteDenyNone))) {
      return LastFileError();
    }
  }
  uint64_t entries = 0;
  uint8_t entry[kExportEntrySize];
  PutU16(entry, record_number);
  bool ok = Check(FileSizeChecked(list, &entries));
  if (ok) *old_size = static_cast<int64_t>(entries);
  ok = ok && Check(SeekChecked(list, entries)) && Check(WriteBlockRetry(list, entry, 1));
  uint16_t result = ok ? 0 : LastFileError();
  if (!ok && *old_size >= 0 && Check(SeekChecked(list, static_cast<uint64_t>(*old_size)))) {
    Check(TruncateChecked(list));
  }
  if (!Check(CloseChecked(list)) && result == 0) result = LastFileError();
  return result;
}

// Cuts msgidx.bbs, msgtoidx.bbs, msgtxt.bbs and msghdr.bbs back to the records
// they held before a save that failed.
void HudsonBase::RollBack(const uint64_t old_sizes[4]) {
  SharedFile* files[] = {&index_, &to_index_, &text_file_, &header_file_};
  uint16_t keep = LastFileError();
  for (int i = 0; i < 4; ++i) {
    if (Check(SeekChecked(*files[i], old_sizes[i]))) Check(TruncateChecked(*files[i]));
  }
  SetLastFileError(keep);
}

uint16_t HudsonBase::SaveMessage() {
  const uint64_t mark = OperationMark();
  return Settle(mark, SaveMessageSteps(), kHudsonLockFailed, directory_);
}

// The attributes of the new header that follow from the mail kind.
void HudsonBase::PrepareHeader() {
  switch (mail_kind_) {
    case kMailEcho:
      header_.attributes &= static_cast<uint8_t>(~(kAttrNetPending | kAttrNetmail));
      if (echo_) header_.attributes |= kAttrEchoPending;
      break;
    case kMailNet:
      header_.attributes &= static_cast<uint8_t>(~kAttrEchoPending);
      header_.attributes |= kAttrNetmail;
      if (echo_) header_.attributes |= kAttrNetPending;
      break;
    default:
      header_.attributes &=
          static_cast<uint8_t>(~(kAttrNetPending | kAttrNetmail | kAttrEchoPending));
      break;
  }
  header_.board = static_cast<uint8_t>(board_);
}

// Step 2: the ends of the four appended files, and room for the message.
uint16_t HudsonBase::FindEnds(const InfoRecord& counters, uint64_t old_sizes[4]) {
  uint16_t result = SeekHudsonEnds();
  SharedFile* files[] = {&index_, &to_index_, &text_file_, &header_file_};
  for (int i = 0; i < 4 && result == 0; ++i) {
    if (!Check(FilePosChecked(*files[i], &old_sizes[i]))) result = LastFileError();
  }
  if (result == 0 && old_sizes[2] > kHudsonMaxTextBlocks) result = kHudsonTextFull;
  // Message numbers are 16-bit: the number after 65535 would be 0.
  if (result == 0 && counters.high_number == 0xFFFF) result = kHudsonNumbersUsedUp;
  return result;
}

// Step 3: the message's number and counts, then its records. The text first and
// the index record last: a reader finds messages through msgidx.bbs, so it
// never meets a header whose text is not there.
uint16_t HudsonBase::AppendRecords(InfoRecord& counters, const uint64_t old_sizes[4],
                                   uint16_t* new_record, const char** export_list) {
  header_.first_block = static_cast<uint16_t>(old_sizes[2]);
  *new_record = static_cast<uint16_t>(old_sizes[3]);
  counters.high_number = static_cast<uint16_t>(counters.high_number + 1);
  header_.number = counters.high_number;
  counters.total = static_cast<uint16_t>(counters.total + 1);
  if (header_.board >= 1 && header_.board <= kBoards) {
    uint16_t& count = counters.board_count[header_.board - 1];
    count = static_cast<uint16_t>(count + 1);
  }
  if (!Check(WriteBlockRetry(text_file_, text_.get(), header_.block_count))) return LastFileError();
  uint8_t header_record[kHeaderSize];
  EncodeHeader(header_, header_record);
  if (!Check(WriteBlockRetry(header_file_, header_record, 1))) return LastFileError();
  if (!Check(WriteBlockRetry(to_index_, header_.to_name.data(), 1))) return LastFileError();
  uint8_t index_record[kIndexSize];
  EncodeIndex(IndexRecord{header_.number, header_.board}, index_record);
  if (!Check(WriteBlockRetry(index_, index_record, 1))) return LastFileError();
  if (echo_ && (mail_kind_ == kMailEcho || mail_kind_ == kMailNet)) {
    int64_t list_size = -1;
    *export_list = mail_kind_ == kMailEcho ? kEchoMailName : kNetMailName;
    return AppendExportEntry(*export_list, *new_record, &list_size);
  }
  return 0;
}

// Step 1 and step 4 around work: the lock taken with the counters read again
// (unless the caller holds it, who then writes them back with UnlockArea),
// work run, and, when this call took the lock, the counters written back and
// the lock given back. Work that fails is released without the counters.
// Counters that do not reach the disk run take_back while the lock is still
// held, and fail the call, as does a release that fails.
uint16_t HudsonBase::UnderUpdateLock(const std::function<uint16_t()>& work,
                                     const std::function<void()>& take_back) {
  if (locked_) return work();
  if (!LockArea()) return kHudsonLockFailed;
  uint16_t result = work();
  if (result != 0) {
    ReleaseLockByte();
    locked_ = false;
    return result;
  }
  if (!WriteCounters()) {
    if (take_back) take_back();
    result = kHudsonLockFailed;
  }
  if (CheckLock(UnlockRegion(info_, kLockOffset, kLockLength)) != 0) result = kHudsonLockFailed;
  locked_ = false;
  return result;
}

// After the release, the five files forced to disk, as the format prescribes. A
// file whose flush fails may not hold the message after a power cut: the save
// is not reported as done.
uint16_t HudsonBase::CommitFiles() {
  uint16_t result = 0;
  for (SharedFile* f : {&index_, &to_index_, &text_file_, &header_file_, &info_}) {
    if (!Check(CommitChecked(*f)) && result == 0) result = LastFileError();
  }
  return result;
}

// The steps of the lock protocol at the top of this file, in their order.
uint16_t HudsonBase::SaveMessageSteps() {
  if (!open_) return platform::kDosInvalidHandle;
  if (!ends_with_cr_) AppendChar(13);
  header_.block_count = static_cast<uint16_t>(block_ + 1);
  Block(block_)[0] = static_cast<uint8_t>(position_);
  PrepareHeader();

  uint64_t old_sizes[4] = {0, 0, 0, 0};  // msgidx, msgtoidx, msgtxt, msghdr in records
  uint16_t new_record = 0;
  const char* export_list = nullptr;
  InfoRecord before;
  // Steps 2 and 3 under the lock; a failed write cuts every file back.
  auto append = [&]() -> uint16_t {
    bool counted_more = false;  // written with this save's counters
    uint16_t result = TakeBackUnfinishedSave(&counted_more);
    InfoRecord counters = counters_;
    if (result == 0) result = FindEnds(counters, old_sizes);
    const bool wrote = result == 0;
    if (result == 0) result = AppendRecords(counters, old_sizes, &new_record, &export_list);
    if (result != 0) {
      if (wrote) RollBack(old_sizes);
      return result;
    }
    before = counters_;
    counters_ = counters;
    return 0;
  };
  // Counters that did not reach the disk: the records taken back as well.
  auto take_back = [&] {
    counters_ = before;
    RollBack(old_sizes);
    if (export_list != nullptr) TrimExportList(export_list, new_record);
  };
  uint16_t result = UnderUpdateLock(append, take_back);
  if (result == 0) result = CommitFiles();
  current_ = new_record;
  return result;
}

}  // namespace msgbase
