// MsgBase: the one abstract message base object through which the posting tool
// and the reader talk to the five formats. Its 90 operations stand below in the
// order of the object's table of operations; the base class supplies the
// defaults that some formats keep. Texts are code page 437, at most 255
// characters; numbers, positions and counts are 32-bit. Result codes: 0 for
// success, else a DOS error number or a code the format documents. Nothing here
// throws; an object whose constructor could not get its memory reports it
// through constructed_ok() and is never handed out.
//
// The lock and save contract. A format that keeps writers apart has one update
// lock; LockArea takes it (with retries 100 ms apart, 150 attempts) and reads the
// shared counters again under it, UnlockArea writes them back and releases it.
// What the two answer stays as each format has always answered, since callers
// may rely on it:
//
//   format  lock                       nesting   LockArea when   UnlockArea when   UnlockArea after a
//                                                already held    nothing is held   failed write-back
//   Hudson  msginfo.bbs bytes 406..407 none      true            true              false
//   JAM     .jhr byte 0                counted   true (counted)  false             false
//   Squish  .sqd byte 0                none      true            false             true
//   Fido    none (a rename publishes)  -         false           false             -
//   Ezycom  MSGTnnn.BBS deny-write     -         false           false             -
//           open, inside SaveMessage
//
// What is the same everywhere: a failed write-back on release fails the save,
// the header rewrite or the deletion that made it, whatever UnlockArea answers
// (Squish's true included). A lock another program holds through every attempt
// is the format's 5 from SaveMessage, with LastStatus() 33 (busy()); a lock call
// or a read under the lock that fails is the same 5 with LastStatus() naming the
// failure and its file. Every save of a format with a lock has the same shape:
// one helper takes the lock (or finds it held by the caller), runs a step
// function with the numbered steps of the format's lock protocol, and gives the
// lock back, a failed give-back failing the save:
//
//   Hudson  UnderUpdateLock  save, delete (the counters written back on release)
//   JAM     UnderUpdateLock  save, header rewrite, delete
//   Squish  UnderUpdateLock  save, header rewrite, delete
//   Ezycom  UnderTextFileHold  save (the close of the text file gives it back)
//   Fido    no lock: a message is written under a private temporary name,
//           flushed, and published by a rename that never replaces a file; a
//           writer that finds its number taken tries the next one.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/file_status.h"
#include "msgbase/net_address.h"
#include "msgbase/status.h"

namespace msgbase {

enum MailKind : uint8_t { kMailLocal = 0, kMailEcho = 1, kMailNet = 2 };

// An area keeps the status of its last shared file operation (FileStatusKeeper:
// Check, LastFileError), for its format's code only: its formats pass every
// operation of shared_file.h through it; callers read LastStatus().
class MsgBase : protected FileStatusKeeper {
 public:
  MsgBase() = default;
  MsgBase(const MsgBase&) = delete;
  MsgBase& operator=(const MsgBase&) = delete;

  // 1 Destroy: frees the format's state (files are closed by their owners).
  virtual ~MsgBase();
  // False when the constructor could not allocate what the format needs.
  bool constructed_ok() const { return constructed_ok_; }

  // Reading only, set before OpenArea: every file of the area is then opened
  // with a read-only handle, no lock is written, and nothing is created,
  // completed or repaired, so that backups, other users' bases and read-only
  // mounts can be read. An area that would need creating does not open. The
  // writing operations are not meant for such an object.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  bool read_only() const { return read_only_; }

  // 2..8: the area.
  virtual void SetAreaPath(std::string_view path) = 0;
  virtual uint16_t OpenArea() = 0;
  virtual uint16_t CloseArea() = 0;
  virtual uint16_t CreateArea(uint16_t limit1, uint16_t limit2) = 0;
  virtual bool AreaExists() = 0;
  virtual bool LockArea();    // default: does nothing, false
  virtual bool UnlockArea();  // default: does nothing, false

  // 9..29: header of the new (or current) message.
  virtual void PutDestAddr(const NetAddress& a) = 0;
  virtual void PutOrigAddr(const NetAddress& a) = 0;
  virtual void PutFromName(std::string_view s) = 0;
  virtual void PutToName(std::string_view s) = 0;
  virtual void PutSubject(std::string_view s) = 0;
  virtual void PutCost(uint16_t cost);  // default: ignored
  virtual void PutReplyTo(uint32_t n) = 0;
  virtual void PutFirstReply(uint32_t n) = 0;
  virtual void PutDateText(std::string_view s) = 0;
  virtual void PutTimeText(std::string_view s) = 0;
  virtual void PutLocalFlag(bool b) = 0;
  virtual void PutReceivedFlag(bool b) = 0;
  virtual void PutPrivateFlag(bool b) = 0;
  virtual void PutCrashFlag(bool b) = 0;
  virtual void PutKillSentFlag(bool b) = 0;
  virtual void PutSentFlag(bool b) = 0;
  virtual void PutFileAttachFlag(bool b) = 0;
  virtual void PutReceiptReqFlag(bool b) = 0;
  virtual void PutAuditReqFlag(bool b) = 0;
  virtual void PutIsReceiptFlag(bool b) = 0;
  virtual void PutFileReqFlag(bool b) = 0;

  // 30..34: text of the new message and saving it.
  virtual void AppendText(std::string_view s);  // AppendChar of each character
  virtual void AppendChar(char c) = 0;
  virtual void AppendLine(std::string_view s);  // AppendText, then AppendChar(13)
  virtual void AppendControlLine(std::string_view s);  // default: AppendLine
  virtual uint16_t SaveMessage() = 0;

  // 35..39: reading the current message's text.
  virtual char GetTextChar() = 0;
  virtual bool TextAtEnd() = 0;
  virtual std::string GetTextLine(uint16_t max_length);       // default: see msg_base.cc
  virtual std::string GetPlainTextLine(uint16_t max_length);  // default: skips ^A lines
  virtual bool LastLineWrapped();                              // LineUnterminated

  // 40..52: header of the current message.
  virtual std::string GetFromName() = 0;
  virtual std::string GetToName() = 0;
  virtual std::string GetSubject() = 0;
  virtual uint16_t GetCost();  // default: 0
  virtual std::string GetDateText() = 0;
  virtual std::string GetTimeText() = 0;
  virtual uint32_t GetReplyTo() = 0;
  virtual uint32_t GetFirstReply() = 0;
  virtual uint32_t GetNextReply();         // default: 0
  virtual void PutNextReply(uint32_t n);   // default: ignored
  virtual uint32_t GetMessageNumber() = 0;
  virtual void GetOrigAddr(NetAddress& a) = 0;
  virtual void GetDestAddr(NetAddress& a) = 0;

  // 53..65: attribute tests.
  virtual bool HasLocalFlag() = 0;
  virtual bool HasCrashFlag() = 0;
  virtual bool HasKillSentFlag() = 0;
  virtual bool HasSentFlag() = 0;
  virtual bool HasFileAttachFlag() = 0;
  virtual bool HasReceiptReqFlag() = 0;
  virtual bool HasAuditReqFlag() = 0;
  virtual bool HasIsReceiptFlag() = 0;
  virtual bool HasFileReqFlag() = 0;
  virtual bool HasReceivedFlag() = 0;
  virtual bool HasPrivateFlag() = 0;
  virtual bool HasDeletedFlag() = 0;
  virtual bool HasEchoFlag() = 0;

  // 66..78: the area cursor, loading, seeking and searching.
  virtual uint32_t GetCurrentPosition() = 0;
  virtual void SetCurrentPosition(uint32_t position) = 0;
  virtual void LoadHeader() = 0;
  virtual void BeginTextRead() = 0;
  virtual void BeginNewMessage() = 0;
  virtual void SeekFrom(uint32_t number) = 0;
  virtual void SeekForward() = 0;
  virtual void SeekBackward() = 0;
  virtual bool SeekSucceeded() = 0;
  virtual void FindToNameFirst(std::string_view name1, std::string_view name2) = 0;
  virtual void FindToNameNext() = 0;
  virtual bool FindToNameSucceeded() = 0;
  virtual uint32_t GetHighestNumber() = 0;

  // 79..90: mail kind, maintenance, counts, last-read records, text position.
  virtual void SetMailKind(uint8_t kind) = 0;
  virtual uint16_t GetSubAreaNumber() = 0;
  virtual uint16_t RewriteHeader() = 0;
  virtual uint16_t DeleteCurrent() = 0;
  virtual void PutEchoFlag(bool b);  // default: ignored
  virtual uint32_t CountMessages() = 0;
  virtual uint32_t GetLastReadFor(uint32_t user) = 0;
  virtual void PutLastReadFor(uint32_t user, uint32_t number) = 0;
  virtual uint32_t GetDisplayNumber();  // default: GetMessageNumber
  virtual uint32_t GetTextPosition() = 0;
  virtual void SetTextPosition(uint32_t position) = 0;
  virtual uint32_t GetHighestActiveNumber();  // default: see msg_base.cc

  // The status of the last OpenArea, SaveMessage, RewriteHeader or DeleteCurrent:
  // ok after success, else the code with its table and the file it concerns.
  // Beside a format's 5 for a lock not had it tells a lock held by another
  // program (33, busy()) from a failure of the lock call or of the read under it.
  const Status& LastStatus() const { return last_status_; }

 protected:
  // The table of the format's own codes (set by the format's constructor).
  void SetCodeTable(CodeTable table) { code_table_ = table; }
  // Sets LastStatus from the result of an operation that began at mark and
  // returns code unchanged. 0 is ok. A lock call that failed since the mark,
  // under a code of lock_code, gives the lock's status; a file another program
  // held through every attempt (a deny-write open) is 33 with that file; else
  // the last checked file operation that failed since the mark gives its status
  // (the DOS error that caused the code, with its file); else the code is the
  // format's own, with the area's path.
  uint16_t Settle(uint64_t mark, uint16_t code, uint16_t lock_code, std::string_view area);

  // The shared state of the text cursor: the last line returned by GetTextLine
  // ended by wrapping (true) or at a carriage return (false). A format may use it
  // while writing to note that the text so far does not end with a CR.
  bool LineUnterminated = false;
  // A constructor sets this to false when an allocation failed.
  bool constructed_ok_ = true;
  bool read_only_ = false;

 private:
  Status last_status_;
  CodeTable code_table_ = CodeTable::kDos;
};

}  // namespace msgbase
