// EzycomBase: the MsgBase of one board of an Ezycom message base.
//
// Lock protocol. No byte-range lock guards a board; the board's text file is the
// lock. SaveMessage opens the text file read-write deny-write (mode 0x22; on
// Linux an exclusive advisory lock over the whole file, taken once per attempt,
// which ResetRetry retries up to 150 times, 100 ms apart) and holds it for the
// whole save:
//   1. under the hold, the text file's length is taken as the text start and the
//      text (CR-terminated lines and a closing NUL) is written there in one write;
//   2. the header file's length is re-read and the 186-byte record is written at
//      its end in one write; its record number is the message number;
//   3. the fast index (MSGFAST.BBS, under a lock of the whole file while its end is
//      found and written), the board's export flag byte (MSGEXPRT.BBS) and the
//      board's count word (MSGCOUNT.BBS, read, plus 1, written) are updated;
//   4. the text file is closed, which releases the hold.
// A text or header write that fails part-way is taken back before the close:
// both files are cut to the lengths they had in steps 1 and 2.
// So two writers of one board never interleave texts or header records, and the
// count is never read by one and written by the other. Writers of other boards
// only meet in the root files: different bytes of MSGEXPRT.BBS and MSGCOUNT.BBS,
// and the locked append of MSGFAST.BBS.
// The header file is open read-write deny-none from OpenArea to CloseArea, and the
// text file also read-only deny-none for reading; readers never lock.
//
// A missing board is created by OpenArea: the root files, then the text file,
// then the header file, each only when it exists in no case (an exclusive
// create), so that a second poster doing the same at the same moment never
// empties files the first one has begun to fill, and a header file that exists
// always has its text file and root files beside it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "msgbase/ezycom/ezycom_header.h"
#include "msgbase/ezycom/ezycom_last_read.h"
#include "msgbase/ezycom/ezycom_names.h"
#include "msgbase/msg_base.h"
#include "msgbase/shared_file.h"

namespace msgbase {

constexpr size_t kEzycomTextBufferSize = 16001;  // text of a message being built
constexpr size_t kEzycomTextReadLimit = 16000;   // bytes of a text loaded for reading
// Result codes of this format besides DOS errors.
constexpr uint16_t kErrEzycomTextOutside = 400;  // BeginTextRead: text start not in the text file
constexpr uint16_t kErrEzycomBadBoard = 401;     // OpenArea: board not in 1..1024

class EzycomBase final : public MsgBase {
 public:
  EzycomBase();
  ~EzycomBase() override;

  // Where the installation keeps LASTCOMB.BBS and the length of one user's record
  // in it. Until both are given, last-read numbers are neither read nor written.
  void SetLastReadSettings(std::string_view system_dir, uint32_t record_length);
  // The error kept by the last OpenArea, SaveMessage or read operation.
  uint16_t last_error() const { return error_; }

  void SetAreaPath(std::string_view path) override;
  uint16_t OpenArea() override;
  uint16_t CloseArea() override;
  uint16_t CreateArea(uint16_t limit1, uint16_t limit2) override;
  bool AreaExists() override;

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
  // The header record last loaded (or being built), as its bytes.
  const EzycomHeader& loaded_header() const { return header_; }
  const EzycomAreaName& area_name() const { return area_; }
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

 private:
  // The operations themselves; the overrides above settle LastStatus from them.
  uint16_t OpenAreaSteps();
  uint16_t SaveMessageSteps();
  uint16_t UnderTextFileHold(const std::function<uint16_t()>& work);
  uint16_t SaveHeld();
  uint16_t RewriteHeaderSteps();
  uint16_t DeleteCurrentSteps();
  // Records in the open header file (0 when it is not open).
  uint32_t HeaderRecords();
  // Reads record number (from 1) of the header file into *out.
  bool ReadHeaderRecord(uint32_t number, EzycomHeader* out);
  // The kept date and time texts packed, seconds 0; the clock where none was given.
  uint32_t PackedDateWritten() const;
  void CloseAll();

  SharedFile header_file_;      // MSGHnnn.BBS, record size 186
  SharedFile text_read_file_;   // MSGTnnn.BBS read-only
  SharedFile text_write_file_;  // MSGTnnn.BBS deny-write, only inside SaveMessage
  EzycomHeader header_;         // the message being built, or the one last loaded
  // Bytes collected while a message is built; the read position while one is read.
  uint32_t text_length_ = 0;
  EzycomAreaName area_;
  uint16_t error_ = 0;
  std::unique_ptr<uint8_t[]> text_;  // kEzycomTextBufferSize bytes
  bool at_end_ = false;
  uint32_t current_ = 0;  // current message number; the one last saved
  std::string search_name1_, search_name2_;
  uint8_t mail_kind_ = kMailLocal;
  bool found_ = false;
  std::string date_text_;  // up to 8 characters
  std::string time_text_;  // up to 5 characters
  bool last_was_cr_ = false;
  EzycomLastReadSettings last_read_;
};

}  // namespace msgbase
