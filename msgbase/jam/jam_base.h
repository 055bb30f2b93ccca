// JamBase: a JAM message area as a MsgBase. The area is four files that share
// the area location as their path and base name: the header file (.jhr), the
// text file (.jdt), the index file (.jdx) and the last-read file (.jlr); the
// endings are created in lower case, existing files are found in any case.
//
// Lock protocol (every writer of the area keeps it):
//   - The update lock is a byte-range lock on byte 0 (length 1) of the header
//     file, taken with LockRegionRetry (150 tries, 100 ms apart). Readers take
//     no lock; all files are opened deny-none.
//   - LockArea is counted: only the outermost call locks. Right after the lock
//     is obtained the 1024-byte header-info block is read again from offset 0,
//     so its counters include the work of other writers. When that read fails
//     the lock is given back at once and LockArea reports failure, so that a
//     stale block is never written over another writer's counters.
//   - Under the lock SaveMessage appends, in this order: the text at the end
//     of .jdt, one index record at the end of .jdx, the header with its
//     subfields at the end of .jhr; then it raises the active-messages and
//     modification counters in the block. A failed step skips the later ones
//     and takes back the index record and header bytes that step wrote.
//   - Before it appends, SaveMessage takes off a last index record that points
//     at the end of the header file or at a header cut short there: a writer
//     died between the two (see jam_unfinished_save.cc).
//   - The outermost UnlockArea writes the header-info block back at offset 0
//     and only then releases byte 0. A save that holds the outermost lock
//     writes the block itself, still under the lock; when that write fails the
//     save takes its message back and fails.
//   - RewriteHeader and DeleteCurrent rewrite the 76-byte fixed part of a header
//     (and, for a deletion, its index record) in place under the same lock.
//
// Texts longer than the 4000-character buffer go through a spill file in the
// current directory (created exclusively, mode 0600) and are copied to the
// text file when the message is saved; the spill file is deleted then.
//
// Result codes: 0 success; 5 the update lock could not be had; 500 no memory
// (CreateArea); kJamDamaged when a record points outside its file or a length
// runs past its room; otherwise the DOS code of the failed file operation.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "msgbase/jam/jam_records.h"
#include "msgbase/msg_base.h"
#include "msgbase/net_address.h"
#include "msgbase/shared_file.h"

namespace msgbase {

inline constexpr uint16_t kJamLockFailed = 5;
inline constexpr uint16_t kJamNoMemory = 500;
// The DOS code "invalid data": a damaged area (an index record or a text beyond
// the end of its file, subfields running past their header or their room).
inline constexpr uint16_t kJamDamaged = 13;

class JamBase final : public MsgBase {
 public:
  static constexpr size_t kTextBufferSize = 4000;  // characters of a new text held in memory
  static constexpr size_t kTextBlockSize = 4001;   // bytes read or copied at once
  static constexpr size_t kIndexWindowSize = 500;  // index records held in memory
  static constexpr size_t kControlBufferSize = 2001;
  static constexpr size_t kHeaderBufferSize = JamMessageHeader::kSize + kJamSubfieldRoom;
  static constexpr size_t kAreaPathMax = 124;

  JamBase();
  ~JamBase() override;

  // The I/O code of the last step of an operation without a result of its own.
  uint16_t status() const { return status_; }
  // The path of the spill file while one is in use, else empty.
  std::string spill_path() const;
  // The fixed part of the header last loaded (or being built).
  const JamMessageHeader& loaded_header() const { return header_; }
  // The area's files without their extension, as SetAreaPath kept it.
  const std::string& area_path() const { return area_path_; }

  void SetAreaPath(std::string_view path) override;
  uint16_t OpenArea() override;
  uint16_t CloseArea() override;
  uint16_t CreateArea(uint16_t limit1, uint16_t limit2) override;
  bool AreaExists() override;
  bool LockArea() override;
  bool UnlockArea() override;

  void PutDestAddr(const NetAddress& a) override { dest_ = a; }
  void PutOrigAddr(const NetAddress& a) override { orig_ = a; }
  void PutFromName(std::string_view s) override;
  void PutToName(std::string_view s) override;
  void PutSubject(std::string_view s) override;
  void PutCost(uint16_t cost) override { header_.cost = cost; }
  void PutReplyTo(uint32_t n) override { header_.reply_to = n; }
  void PutFirstReply(uint32_t n) override { header_.first_reply = n; }
  void PutDateText(std::string_view s) override;
  void PutTimeText(std::string_view s) override;
  void PutLocalFlag(bool b) override { SetAttr(kJamAttrLocal, b); }
  void PutReceivedFlag(bool b) override { SetAttr(kJamAttrReceived, b); }
  void PutPrivateFlag(bool b) override { SetAttr(kJamAttrPrivate, b); }
  void PutCrashFlag(bool b) override { SetAttr(kJamAttrCrash, b); }
  void PutKillSentFlag(bool b) override { SetAttr(kJamAttrKillSent, b); }
  void PutSentFlag(bool b) override { SetAttr(kJamAttrSent, b); }
  void PutFileAttachFlag(bool b) override { SetAttr(kJamAttrFileAttach, b); }
  void PutReceiptReqFlag(bool b) override { SetAttr(kJamAttrReceiptReq, b); }
  void PutAuditReqFlag(bool b) override { SetAttr(kJamAttrAuditReq, b); }
  void PutIsReceiptFlag(bool) override {}
  void PutFileReqFlag(bool b) override { SetAttr(kJamAttrFileRequest, b); }

  void AppendChar(char c) override;
  void AppendText(std::string_view s) override;
  void AppendControlLine(std::string_view s) override;
  uint16_t SaveMessage() override;

  char GetTextChar() override;
  bool TextAtEnd() override;
  std::string GetTextLine(uint16_t max_length) override;

  std::string GetFromName() override { return from_; }
  std::string GetToName() override { return to_; }
  std::string GetSubject() override { return subject_; }
  uint16_t GetCost() override { return static_cast<uint16_t>(header_.cost); }
  std::string GetDateText() override { return date_text_; }
  std::string GetTimeText() override { return time_text_; }
  uint32_t GetReplyTo() override { return header_.reply_to; }
  uint32_t GetFirstReply() override { return header_.first_reply; }
  uint32_t GetNextReply() override { return header_.next_reply; }
  void PutNextReply(uint32_t n) override { header_.next_reply = n; }
  uint32_t GetMessageNumber() override { return header_.message_number; }
  void GetOrigAddr(NetAddress& a) override { a = orig_; }
  void GetDestAddr(NetAddress& a) override { a = dest_; }

  bool HasLocalFlag() override { return HasAttr(kJamAttrLocal); }
  bool HasCrashFlag() override { return HasAttr(kJamAttrCrash); }
  bool HasKillSentFlag() override { return HasAttr(kJamAttrKillSent); }
  bool HasSentFlag() override { return HasAttr(kJamAttrSent); }
  bool HasFileAttachFlag() override { return HasAttr(kJamAttrFileAttach); }
  bool HasReceiptReqFlag() override { return HasAttr(kJamAttrReceiptReq); }
  bool HasAuditReqFlag() override { return HasAttr(kJamAttrAuditReq); }
  bool HasIsReceiptFlag() override { return false; }
  bool HasFileReqFlag() override { return HasAttr(kJamAttrFileRequest); }
  bool HasReceivedFlag() override { return HasAttr(kJamAttrReceived); }
  bool HasPrivateFlag() override { return HasAttr(kJamAttrPrivate); }
  bool HasDeletedFlag() override { return HasAttr(kJamAttrDeleted); }
  bool HasEchoFlag() override { return true; }

  // The cursor (after LoadHeader also the loaded header's number).
  uint32_t GetCurrentPosition() override { return static_cast<uint32_t>(current_); }
  void SetCurrentPosition(uint32_t position) override { current_ = position; }
  void LoadHeader() override;
  void BeginTextRead() override;
  void BeginNewMessage() override;
  void SeekFrom(uint32_t number) override;
  void SeekForward() override;
  void SeekBackward() override;
  bool SeekSucceeded() override;
  void FindToNameFirst(std::string_view name1, std::string_view name2) override;
  void FindToNameNext() override;
  bool FindToNameSucceeded() override { return SeekSucceeded(); }
  uint32_t GetHighestNumber() override;

  void SetMailKind(uint8_t kind) override { mail_kind_ = kind; }
  uint16_t GetSubAreaNumber() override { return 0; }
  uint16_t RewriteHeader() override;
  uint16_t DeleteCurrent() override;
  uint32_t CountMessages() override;
  uint32_t GetLastReadFor(uint32_t user) override;
  void PutLastReadFor(uint32_t user, uint32_t number) override;
  uint32_t GetTextPosition() override { return static_cast<uint32_t>(text_pos_); }
  // The common steps (SeekFrom the highest number, else SeekBackward), but the
  // number is the cursor's: GetMessageNumber tells the loaded header's, which
  // these seeks do not load.
  uint32_t GetHighestActiveNumber() override;
  void SetTextPosition(uint32_t position) override;

 private:
  // Where the three appended files ended when a save began.
  struct SaveEnds {
    uint64_t text_size = 0;
    uint64_t index_records = 0;
    uint64_t header_size = 0;
  };
  uint16_t UnderUpdateLock(const std::function<uint16_t()>& work);
  bool WriteInfoBlock();
  uint16_t SaveLocked();
  uint16_t RewriteLocked();
  uint16_t DeleteLocked();
  void PrepareHeader();
  uint16_t AppendIndexRecord(uint64_t index_records, uint64_t header_size);
  uint16_t AppendHeader(uint64_t header_size);
  void TakeBackSave(const SaveEnds& ends, bool index_written);
  // The operations themselves; the overrides above settle LastStatus from them.
  uint16_t OpenAreaSteps();
  uint16_t SaveMessageSteps();
  uint16_t RewriteHeaderSteps();
  uint16_t DeleteCurrentSteps();
  void SetAttr(uint32_t bit, bool on) {
    header_.attribute = on ? (header_.attribute | bit) : (header_.attribute & ~bit);
  }
  bool HasAttr(uint32_t bit) const { return (header_.attribute & bit) != 0; }

  std::string FileName(const char* ext) const { return area_path_ + ext; }
  uint32_t BaseNumber() const;
  void SetInfoField(size_t at, uint32_t value);
  uint32_t InfoField(size_t at) const;

  // Writing side.
  void AddSubfield(uint16_t id, std::string_view data);
  bool StartSpill();
  void DiscardSpill();
  uint16_t WriteText(uint64_t text_end);
  // *index_records and *header_size: the two files' sizes as they stand
  // afterwards (records of the index file, bytes of the header file).
  uint16_t TakeBackUnfinishedSave(uint64_t* index_records, uint64_t* header_size);

  // Reading side.
  // The index record of message `number`; false when it cannot be read.
  bool LocateIndex(int64_t number, JamIndexRecord* record, size_t* window_slot = nullptr);
  bool MessageExists(int64_t number);
  int64_t Highest();
  // Reads the header at `offset` into header_buf_; the bytes read, 0 on failure.
  size_t ReadHeaderAt(uint32_t offset);
  void ReadSubfields(size_t bytes_read);
  void AddControlLine(std::string_view prefix, std::string_view data);
  bool RecipientMatches(size_t bytes_read);
  bool OpenLastRead(SharedFile& f);

  // Area.
  std::string area_path_;
  SharedFile header_file_;
  SharedFile text_file_;
  SharedFile index_file_;
  std::unique_ptr<uint8_t[]> info_;  // the header-info block, 1024 bytes
  uint32_t lock_count_ = 0;
  bool lock_held_ = false;
  // The header-info block on disk is the one in memory: the release need not write it.
  bool info_on_disk_ = false;

  // The message being built (or read).
  JamMessageHeader header_;
  std::unique_ptr<uint8_t[]> header_buf_;  // 76 bytes and the subfield room
  NetAddress dest_;
  NetAddress orig_;
  std::string from_;
  std::string to_;
  std::string subject_;
  std::string date_text_;
  std::string time_text_;
  uint8_t mail_kind_ = 0;
  uint32_t text_length_ = 0;
  uint32_t spill_start_ = 0;
  SharedFile spill_;
  uint16_t spill_error_ = 0;  // a failed spill: the message cannot be saved
  std::unique_ptr<uint8_t[]> text_buf_;  // the text buffer, also the text block when reading

  // Reading side.
  int64_t current_ = 0;
  uint64_t header_size_seen_ = 0;  // the header file's size when last looked at
  std::string find_names_[2];
  uint32_t find_crcs_[2] = {0, 0};
  int64_t text_end_ = -1;
  int64_t text_pos_ = 0;
  bool text_failed_ = false;
  int64_t text_block_start_ = 0;
  uint16_t text_block_count_ = 0;
  int64_t window_start_ = -30;
  uint16_t window_count_ = 0;
  std::unique_ptr<uint8_t[]> window_;  // 500 index records
  std::unique_ptr<char[]> control_;    // control lines rebuilt from subfields
  uint16_t control_count_ = 0;

  uint16_t status_ = 0;
};

}  // namespace msgbase
