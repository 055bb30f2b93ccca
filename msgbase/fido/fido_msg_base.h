// FidoMsgBase: the MsgBase of a *.msg directory, one file per message.
//
// Lock protocol: none. No byte of any file is locked; the directory itself is
// the protocol. A new message is built in a temporary file of the area
// directory (a name of eight letters or digits without extension, created
// O_EXCL with mode 0600, so no scanner takes it for a message), through one
// 4000-byte window. SaveMessage chooses the number only then: it reads the
// directory's names (names only, no file stat'ed; in any case), takes the
// highest number plus one (2 in a directory without any message: the tossers
// keep their high-water mark in 1.msg), and renames the finished file to N.msg
// with a rename that never replaces a file of that name. That read is the only
// one a post makes: the number map is made when it is first needed (a save, a
// seek, a count), not when the area is opened, and the read at the save is
// itself the check that no file of the number exists in any case. When another
// program takes the number between the read and the rename, the names are read
// again and the next free number is tried, a bounded number of times, never
// above 32000. Other programs therefore see either no message or
// the whole message, and no message is ever overwritten. New files are named
// in lower case; files in any case are found.
//
// Reading opens one numbered file read-write (deny none) in the same window,
// so the setters called after LoadHeader change that message in its file.
// RewriteHeader writes those edits back and forces them to disk; edits left in
// the window are written by the close (the next LoadHeader, BeginNewMessage,
// DeleteCurrent or CloseArea), and a close that fails is answered by CloseArea.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "msgbase/fido/buffered_file.h"
#include "msgbase/fido/fido_number_map.h"
#include "msgbase/msg_base.h"

namespace msgbase {

// Result codes of this format.
constexpr uint16_t kFidoErrNoMessage = 200;     // LoadHeader: no file for the number
constexpr uint16_t kFidoErrNoArea = 500;        // OpenArea: the directory does not exist
constexpr uint16_t kFidoErrOpenFailed = 1000;   // LoadHeader: the file could not be opened
constexpr uint16_t kFidoErrNoTempName = 1001;   // BeginNewMessage: no temporary name
constexpr uint16_t kFidoErrTempOpen = 1002;     // BeginNewMessage: temporary file not opened
constexpr uint16_t kFidoErrCreateArea = 1;      // CreateArea: directory not made

constexpr uint16_t kFidoWindowSize = 4000;
constexpr size_t kFidoAreaPathMax = 110;
// How many numbers SaveMessage tries when other programs keep taking them.
constexpr int kFidoSaveAttempts = 100;

class FidoMsgBase : public MsgBase {
 public:
  FidoMsgBase();
  ~FidoMsgBase() override;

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
  uint32_t CountMessages() override;
  uint32_t GetLastReadFor(uint32_t user) override;
  void PutLastReadFor(uint32_t user, uint32_t number) override;
  uint32_t GetTextPosition() override;
  void SetTextPosition(uint32_t position) override;

  // The format's own operations, behind those of MsgBase.
  virtual void PutDefaultZone(uint16_t zone);
  // At the text position: steps over one line feed, then over one ^A.
  virtual void SkipControlPrefix();
  virtual void ParseIntlLine(std::string_view line);
  virtual void ParsePointLine(std::string_view line);
  // Drops one leading line feed and one leading ^A, then both parsers.
  virtual void ParseControlLine(std::string_view line);
  // The header's date text into the date and time texts; true when recognised.
  virtual bool ParseDateField();
  virtual uint16_t ReadHeaderWord(uint32_t offset);
  virtual uint8_t ReadHeaderByte(uint32_t offset);
  // Up to max_length bytes from offset, stopping before the first NUL.
  virtual std::string ReadHeaderText(uint32_t offset, uint16_t max_length);

  // The last error of starting or loading a message: 0, 200, 1000, 1001, 1002.
  uint16_t LastError() const { return error_; }
  // The area directory as used, ending in a separator.
  const std::string& AreaDirectory() const { return area_dir_; }
  // The full name of the temporary file of the message being built; empty when none.
  const std::string& TemporaryName() const { return temp_name_; }

 private:
  // The operations themselves; the overrides above settle LastStatus from them.
  uint16_t OpenAreaSteps();
  uint16_t SaveMessageSteps();
  uint16_t DeleteCurrentSteps();
  uint16_t RewriteHeaderSteps();
  std::string MessagePath(uint32_t n) const;
  bool Exists(uint32_t n) const;
  void WriteAt(uint32_t offset, const void* bytes, uint16_t count);
  void WriteWordAt(uint32_t offset, uint16_t value);
  void WriteTextAt(uint32_t offset, std::string_view text, size_t max_chars);
  void SetFlag(uint16_t word_mask, bool on);
  bool TestFlag(uint16_t word_mask);
  void EndTextWithCr();
  void AddressLines(bool destination);
  void CloseReading();
  void DropTemporary();
  uint32_t NextNumber() const;
  // The number map, read from the directory when it has not been since the
  // area was opened.
  const FidoNumberMap& Numbers();
  void ReadNumbers();
  uint16_t RenameIntoPlace(uint32_t* number);
  void FindTextEnd();

  std::unique_ptr<BufferedFile> file_;
  uint32_t text_pos_ = 190;
  std::string temp_name_;
  bool temp_open_ = false;
  bool reading_open_ = false;
  uint16_t close_error_ = 0;  // a close of a message being read that failed
  uint16_t error_ = 0;
  std::string area_dir_;
  NetAddress dest_;
  NetAddress orig_;
  uint32_t text_start_ = 190;
  uint32_t text_end_found_ = 0;
  uint32_t text_end_ = 0;
  uint16_t default_zone_ = 1;
  std::string date_text_;
  std::string time_text_;
  bool at_end_ = false;
  uint32_t current_ = 0;
  std::string search_name1_, search_name2_;
  uint8_t mail_kind_ = 0;
  FidoNumberMap numbers_;
  bool numbers_read_ = false;
};

}  // namespace msgbase
