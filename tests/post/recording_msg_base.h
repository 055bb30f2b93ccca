// A MsgBase that writes nothing and records every call the posting tool makes,
// with its argument, in the order made: "PutFromName(John Smith)". The calls
// the posting tool does not make answer as StubMsgBase does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/msg_base.h"
#include "tests/support/stub_msg_base.h"

namespace kivo_test {

// Each override turns its call into one string and appends it to a vector that belongs to the
// test, which can then compare the whole sequence at once. Texts go in as they are, numbers in
// decimal, addresses and booleans through small helpers that give them one fixed spelling. No
// argument is kept for later calls, so an earlier setter never changes what a later call returns.
// The vector is reached by pointer and has to outlive this object, whose destructor still writes
// to it.
class RecordingMsgBase final : public StubMsgBase {
 public:
  RecordingMsgBase(std::vector<std::string>* log, uint16_t save_result)
      : log_(log), save_result_(save_result) {}
  // Puts the moment of deletion into the sequence, so a test can tell whether it came before or
  // after CloseArea.
  ~RecordingMsgBase() override { Note("Destroy"); }

  void SetAreaPath(std::string_view p) override { Note("SetAreaPath", p); }
  uint16_t OpenArea() override { Note("OpenArea"); return 0; }
  uint16_t CloseArea() override { Note("CloseArea"); return 0; }
  // The two arguments are left out of the entry, as is the number given to SeekFrom.
  uint16_t CreateArea(uint16_t, uint16_t) override { Note("CreateArea"); return 0; }
  bool AreaExists() override { Note("AreaExists"); return true; }
  void PutDestAddr(const msgbase::NetAddress& a) override { Note("PutDestAddr", Address(a)); }
  void PutOrigAddr(const msgbase::NetAddress& a) override { Note("PutOrigAddr", Address(a)); }
  void PutFromName(std::string_view s) override { Note("PutFromName", s); }
  void PutToName(std::string_view s) override { Note("PutToName", s); }
  void PutSubject(std::string_view s) override { Note("PutSubject", s); }
  void PutReplyTo(uint32_t n) override { Note("PutReplyTo", std::to_string(n)); }
  void PutFirstReply(uint32_t n) override { Note("PutFirstReply", std::to_string(n)); }
  void PutDateText(std::string_view s) override { Note("PutDateText", s); }
  void PutTimeText(std::string_view s) override { Note("PutTimeText", s); }
  void PutLocalFlag(bool b) override { Flag("PutLocalFlag", b); }
  void PutReceivedFlag(bool b) override { Flag("PutReceivedFlag", b); }
  void PutPrivateFlag(bool b) override { Flag("PutPrivateFlag", b); }
  void PutCrashFlag(bool b) override { Flag("PutCrashFlag", b); }
  void PutKillSentFlag(bool b) override { Flag("PutKillSentFlag", b); }
  void PutSentFlag(bool b) override { Flag("PutSentFlag", b); }
  void PutFileAttachFlag(bool b) override { Flag("PutFileAttachFlag", b); }
  void PutReceiptReqFlag(bool b) override { Flag("PutReceiptReqFlag", b); }
  void PutAuditReqFlag(bool b) override { Flag("PutAuditReqFlag", b); }
  void PutIsReceiptFlag(bool b) override { Flag("PutIsReceiptFlag", b); }
  void PutFileReqFlag(bool b) override { Flag("PutFileReqFlag", b); }
  void PutEchoFlag(bool b) override { Flag("PutEchoFlag", b); }
  // Lines are recorded whole; AppendChar is then only reached from elsewhere.
  void AppendLine(std::string_view s) override { Note("AppendLine", s); }
  void AppendControlLine(std::string_view s) override { Note("AppendControlLine", s); }
  void AppendChar(char c) override { Note("AppendChar", std::string(1, c)); }
  // The entry is made before the result is returned, so a save that is told to fail is in the log
  // too. Each save on one object gives the same result.
  uint16_t SaveMessage() override { Note("SaveMessage"); return save_result_; }
  void LoadHeader() override { Note("LoadHeader"); }
  void BeginTextRead() override { Note("BeginTextRead"); }
  void BeginNewMessage() override { Note("BeginNewMessage"); }
  void SeekFrom(uint32_t) override { Note("SeekFrom"); }
  void SeekForward() override { Note("SeekForward"); }
  void SeekBackward() override { Note("SeekBackward"); }
  // std::to_string promotes the uint8_t to int, so kind 2 is logged as "SetMailKind(2)" and not as
  // the character with code 2.
  void SetMailKind(uint8_t kind) override { Note("SetMailKind", std::to_string(kind)); }
  uint16_t RewriteHeader() override { Note("RewriteHeader"); return 0; }
  uint16_t DeleteCurrent() override { Note("DeleteCurrent"); return 0; }

 private:
  // All four parts are written even when they are zero: zone 2, net 201, node 3, point 0 gives
  // "2:201/3.0".
  static std::string Address(const msgbase::NetAddress& a) {
    return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) +
           "." + std::to_string(a.point);
  }
  void Note(const std::string& call) { log_->push_back(call); }
  // An empty argument still gets its parentheses, "PutSubject()", which keeps it apart from a call
  // logged without one, such as "OpenArea". The view is copied, so the caller may reuse its buffer
  // afterwards.
  void Note(const std::string& call, std::string_view arg) {
    log_->push_back(call + "(" + std::string(arg) + ")");
  }
  void Flag(const std::string& call, bool b) { Note(call, b ? "1" : "0"); }

  std::vector<std::string>* log_;
  uint16_t save_result_;
};

}  // namespace kivo_test
