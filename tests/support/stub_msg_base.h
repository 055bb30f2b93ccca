// A MsgBase whose every operation does nothing and answers 0, false or an empty
// text: the base of the stand-ins of the tests, which override what they show.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/msg_base.h"

namespace kivo_test {

// Lets a test class override just the calls it needs. Nothing is stored, so a value that was put
// does not come back from its getter. Since each method is marked override, a changed signature in
// MsgBase stops the build here instead of leaving a method that is never called.
class StubMsgBase : public msgbase::MsgBase {
 public:
  void SetAreaPath(std::string_view) override {}
  uint16_t OpenArea() override { return 0; }
  uint16_t CloseArea() override { return 0; }
  uint16_t CreateArea(uint16_t, uint16_t) override { return 0; }
  // One of two answers that are true, with TextAtEnd: the area counts as present though it has no
  // messages.
  bool AreaExists() override { return true; }
  void PutDestAddr(const msgbase::NetAddress&) override {}
  void PutOrigAddr(const msgbase::NetAddress&) override {}
  void PutFromName(std::string_view) override {}
  void PutToName(std::string_view) override {}
  void PutSubject(std::string_view) override {}
  void PutReplyTo(uint32_t) override {}
  void PutFirstReply(uint32_t) override {}
  void PutDateText(std::string_view) override {}
  void PutTimeText(std::string_view) override {}
  // The flags set here are dropped: HasLocalFlag stays false even after PutLocalFlag(true), and
  // the same goes for the other flags.
  void PutLocalFlag(bool) override {}
  void PutReceivedFlag(bool) override {}
  void PutPrivateFlag(bool) override {}
  void PutCrashFlag(bool) override {}
  void PutKillSentFlag(bool) override {}
  void PutSentFlag(bool) override {}
  void PutFileAttachFlag(bool) override {}
  void PutReceiptReqFlag(bool) override {}
  void PutAuditReqFlag(bool) override {}
  void PutIsReceiptFlag(bool) override {}
  void PutFileReqFlag(bool) override {}
  void AppendChar(char) override {}
  // Reports 0 without saving, so a test that wants to see the written message has to override this
  // and the Put calls it cares about.
  uint16_t SaveMessage() override { return 0; }
  char GetTextChar() override { return 0; }
  bool TextAtEnd() override { return true; }
  std::string GetFromName() override { return ""; }
  std::string GetToName() override { return ""; }
  std::string GetSubject() override { return ""; }
  std::string GetDateText() override { return ""; }
  std::string GetTimeText() override { return ""; }
  uint32_t GetReplyTo() override { return 0; }
  uint32_t GetFirstReply() override { return 0; }
  uint32_t GetMessageNumber() override { return 0; }
  // The caller's address is overwritten with an empty one, so a variable used for an earlier
  // message does not keep its old value.
  void GetOrigAddr(msgbase::NetAddress& a) override { a = {}; }
  void GetDestAddr(msgbase::NetAddress& a) override { a = {}; }
  bool HasLocalFlag() override { return false; }
  bool HasCrashFlag() override { return false; }
  bool HasKillSentFlag() override { return false; }
  bool HasSentFlag() override { return false; }
  bool HasFileAttachFlag() override { return false; }
  bool HasReceiptReqFlag() override { return false; }
  bool HasAuditReqFlag() override { return false; }
  bool HasIsReceiptFlag() override { return false; }
  bool HasFileReqFlag() override { return false; }
  bool HasReceivedFlag() override { return false; }
  bool HasPrivateFlag() override { return false; }
  bool HasDeletedFlag() override { return false; }
  bool HasEchoFlag() override { return false; }
  uint32_t GetCurrentPosition() override { return 0; }
  void SetCurrentPosition(uint32_t) override {}
  void LoadHeader() override {}
  void BeginTextRead() override {}
  void BeginNewMessage() override {}
  void SeekFrom(uint32_t) override {}
  void SeekForward() override {}
  void SeekBackward() override {}
  bool SeekSucceeded() override { return false; }
  void FindToNameFirst(std::string_view, std::string_view) override {}
  void FindToNameNext() override {}
  // Likewise, a search by name finds nothing until this is overridden.
  bool FindToNameSucceeded() override { return false; }
  uint32_t GetHighestNumber() override { return 0; }
  void SetMailKind(uint8_t) override {}
  uint16_t GetSubAreaNumber() override { return 0; }
  uint16_t RewriteHeader() override { return 0; }
  uint16_t DeleteCurrent() override { return 0; }
  // Agrees with GetHighestNumber: both describe an empty area.
  uint32_t CountMessages() override { return 0; }
  uint32_t GetLastReadFor(uint32_t) override { return 0; }
  void PutLastReadFor(uint32_t, uint32_t) override {}
  uint32_t GetTextPosition() override { return 0; }
  void SetTextPosition(uint32_t) override {}
};

}  // namespace kivo_test
