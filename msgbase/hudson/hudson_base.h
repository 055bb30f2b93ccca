// HudsonBase: the MsgBase of a Hudson message base (area letter H). The AreaId
// rest is three digits of board number and the directory of the files, e.g.
// H001/var/spool/ftn/hudson/. See hudson_base.cc for the lock protocol.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "msgbase/hudson/hudson_records.h"
#include "msgbase/msg_base.h"
#include "msgbase/shared_file.h"

namespace msgbase {

// Result codes of this format besides 0 and the DOS error numbers.
constexpr uint16_t kHudsonNoCounters = 1;        // counters unreadable, or no directory
constexpr uint16_t kHudsonLockFailed = 5;        // the base-wide lock not taken or given back
constexpr uint16_t kHudsonTextFull = 99;         // msgtxt.bbs holds more than 65280 blocks
constexpr uint16_t kHudsonSearchReadError = 1000;  // the name search could not read
constexpr uint16_t kHudsonShortText = 1111;      // fewer text blocks than the header says
constexpr uint16_t kHudsonTextSeekError = 2222;  // the first text block could not be reached
constexpr uint16_t kHudsonInconsistent = 5000;   // files missing or of sizes that disagree
constexpr uint16_t kHudsonBadBoard = 5001;       // board number outside 1..200
constexpr uint16_t kHudsonNumbersUsedUp = 5002;  // highest message number is 65535
constexpr uint16_t kHudsonNoRecord = 5003;       // the current position names no header

constexpr uint32_t kHudsonMaxTextBlocks = 65280;

class HudsonBase final : public MsgBase {
 public:
  HudsonBase();
  ~HudsonBase() override;

  void SetAreaPath(std::string_view path) override;
  uint16_t OpenArea() override;
  uint16_t CloseArea() override;
  uint16_t CreateArea(uint16_t limit1, uint16_t limit2) override;
  bool AreaExists() override;
  bool LockArea() override;
  bool UnlockArea() override;

  void PutDestAddr(const NetAddress& a) override;
  void PutOrigAddr(const NetAddress& a) override;
  void PutFromName(std::string_view s) override;
  void PutToName(std::string_view s) override;
  void PutSubject(std::string_view s) override;
  void PutCost(uint16_t cost) override;
  void PutReplyTo(uint32_t n) override;
  void PutFirstReply(uint32_t n) override;
  void PutDateText(std::string_view s) override;
  void PutTimeText(std::string_view s) override;
  void PutLocalFlag(bool b) override;
  void PutReceivedFlag(bool b) override;
  void PutPrivateFlag(bool b) override;
  void PutCrashFlag(bool b) override;
  void PutKillSentFlag(bool b) override;
  void PutSentFlag(bool b) override;
  void PutFileAttachFlag(bool b) override;
  void PutReceiptReqFlag(bool b) override;
  void PutAuditReqFlag(bool b) override;
  void PutIsReceiptFlag(bool b) override;
  void PutFileReqFlag(bool b) override;

  void AppendChar(char c) override;
  uint16_t SaveMessage() override;

  char GetTextChar() override;
  bool TextAtEnd() override;
  std::string GetTextLine(uint16_t max_length) override;

  std::string GetFromName() override;
  std::string GetToName() override;
  std::string GetSubject() override;
  uint16_t GetCost() override;
  std::string GetDateText() override;
  std::string GetTimeText() override;
  uint32_t GetReplyTo() override;
  uint32_t GetFirstReply() override;
  uint32_t GetMessageNumber() override;
  void GetOrigAddr(NetAddress& a) override;
  void GetDestAddr(NetAddress& a) override;

  bool HasLocalFlag() override;
  bool HasCrashFlag() override;
  bool HasKillSentFlag() override;
  bool HasSentFlag() override;
  bool HasFileAttachFlag() override;
  bool HasReceiptReqFlag() override;
  bool HasAuditReqFlag() override;
  bool HasIsReceiptFlag() override;
  bool HasFileReqFlag() override;
  bool HasReceivedFlag() override;
  bool HasPrivateFlag() override;
  bool HasDeletedFlag() override;
  bool HasEchoFlag() override;

  uint32_t GetCurrentPosition() override;
  void SetCurrentPosition(uint32_t position) override;
  void LoadHeader() override;
  void BeginTextRead() override;
  void BeginNewMessage() override;
  void SeekFrom(uint32_t number) override;
  void SeekForward() override;
  void SeekBackward() override;
  bool SeekSucceeded() override;
  void FindToNameFirst(std::string_view name1, std::string_view name2) override;
  void FindToNameNext() override;
  bool FindToNameSucceeded() override;
  uint32_t GetHighestNumber() override;

  void SetMailKind(uint8_t kind) override;
  uint16_t GetSubAreaNumber() override;
  uint16_t RewriteHeader() override;
  uint16_t DeleteCurrent() override;
  void PutEchoFlag(bool b) override;
  uint32_t CountMessages() override;
  uint32_t GetLastReadFor(uint32_t user) override;
  void PutLastReadFor(uint32_t user, uint32_t number) override;
  uint32_t GetTextPosition() override;
  void SetTextPosition(uint32_t position) override;

  // Beyond the interface, for tests and the reader.
  // The status the reading side left: 0, a DOS error, 1000, 1111, 2222 or 5003.
  uint16_t read_error() const { return read_error_; }
  int board() const { return board_; }
  const std::string& directory() const { return directory_; }
  const hudson::HeaderRecord& header() const { return header_; }
  const hudson::InfoRecord& counters() const { return counters_; }

 private:
  void PrepareHeader();
  uint16_t FindEnds(const hudson::InfoRecord& counters, uint64_t old_sizes[4]);
  uint16_t AppendRecords(hudson::InfoRecord& counters, const uint64_t old_sizes[4],
                         uint16_t* new_record, const char** export_list);
  uint16_t UnderUpdateLock(const std::function<uint16_t()>& work,
                           const std::function<void()>& take_back = {});
  uint16_t CommitFiles();
  // The operations themselves; the overrides above settle LastStatus from them.
  uint16_t OpenAreaSteps();
  uint16_t SaveMessageSteps();
  uint16_t RewriteHeaderSteps();
  uint16_t DeleteCurrentSteps();
  bool ReadCounters();
  bool WriteCounters();
  uint16_t TakeLockByte();
  void ReleaseLockByte();
  uint16_t RecheckUnderLock();
  int StateForOpening();
  uint16_t OpenFiles();
  // The four files beside msginfo.bbs are there (in any case).
  bool AllFilesThere() const;
  uint16_t SeekHudsonEnds();
  uint16_t AppendExportEntry(const char* list_name, uint16_t record_number, int64_t* old_size);
  void RollBack(const uint64_t old_sizes[4]);
  // *counted_more: whole messages were found behind the counters and counted
  // into counters_ (which the caller then writes).
  uint16_t TakeBackUnfinishedSave(bool* counted_more);
  uint16_t TrimExportList(const char* list_name, uint64_t first_cut);
  bool ReadHeaderAt(uint64_t record, hudson::HeaderRecord* out);
  uint8_t* Block(size_t k) { return text_.get() + k * hudson::kBlockSize; }
  void NormaliseReadCursor();
  bool IndexAt(uint32_t record, bool backward, hudson::IndexRecord* out);
  void ScanForward(uint32_t from, uint32_t min_number);
  void FindNextName(uint32_t from);
  uint16_t WriteCurrentRecords();

  std::string directory_;
  int board_ = 0;
  SharedFile info_, text_file_, header_file_, to_index_, index_;
  bool open_ = false;
  bool locked_ = false;
  uint16_t read_error_ = 0;

  hudson::HeaderRecord header_;
  hudson::InfoRecord counters_;
  uint32_t current_ = 0;
  bool seek_ok_ = false;

  // The text of the message being built or read: 64 blocks of 256 bytes.
  std::unique_ptr<uint8_t[]> text_;
  size_t block_ = 0;     // block being filled (from 0)
  size_t position_ = 0;  // characters in it so far
  bool ends_with_cr_ = true;
  size_t loaded_blocks_ = 0;  // blocks that BeginTextRead brought in
  size_t read_block_ = 0;
  size_t read_position_ = 0;

  uint16_t orig_point_ = 0;
  uint16_t dest_point_ = 0;
  bool echo_ = false;
  uint8_t mail_kind_ = kMailLocal;

  // Reading buffers: 250 index records and 100 recipient records.
  static constexpr uint32_t kIndexChunk = 250;
  static constexpr uint32_t kToIndexChunk = 100;
  std::unique_ptr<uint8_t[]> index_chunk_;
  uint32_t index_first_ = 0;
  uint32_t index_count_ = 0;
  std::unique_ptr<uint8_t[]> to_index_chunk_;
  std::string find_name1_, find_name2_;
  bool find_ok_ = false;
};

}  // namespace msgbase
