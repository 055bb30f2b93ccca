// EzycomBase: construction, the header fields of the message being built or read,
// and its attribute bits. Opening and creating a board is in ezycom_base_open.cc,
// saving in ezycom_base_save.cc, reading and browsing in ezycom_base_read.cc.
#include "msgbase/ezycom/ezycom_base.h"

#include <cstring>
#include <new>

#include "msgbase/text_date.h"

namespace msgbase {

// The text buffer is allocated without throwing; when memory runs out, constructed_ok_ turns false
// and the object exists without a buffer, so that flag has to be looked at before text_ is used.
EzycomBase::EzycomBase() : text_(new (std::nothrow) uint8_t[kEzycomTextBufferSize]) {
  // The code table is set ahead of the memory test, so an object that failed to get its buffer has
  // it as well.
  SetCodeTable(CodeTable::kEzycom);
  if (!text_) {
    constructed_ok_ = false;
    return;
  }
  std::memset(text_.get(), 0, kEzycomTextBufferSize);
}

// An area still open when the object is destroyed, for example through DisposeMessageBase, is
// closed here; the result has nowhere to go.
EzycomBase::~EzycomBase() { CloseAll(); }

// The directory is copied, so the caller's text need not outlive the call.
void EzycomBase::SetLastReadSettings(std::string_view system_dir, uint32_t record_length) {
  last_read_.system_dir = std::string(system_dir);
  last_read_.record_length = record_length;
}

// The setters from here on change only the header in memory, the same one the getters read. Values
// put for a new message therefore replace those of the message read before.
void EzycomBase::PutDestAddr(const NetAddress& a) { header_.set_dest(a); }
void EzycomBase::PutOrigAddr(const NetAddress& a) { header_.set_orig(a); }
void EzycomBase::PutFromName(std::string_view s) { header_.set_from_name(s); }
void EzycomBase::PutToName(std::string_view s) { header_.set_to_name(s); }
void EzycomBase::PutSubject(std::string_view s) { header_.set_subject(s); }
void EzycomBase::PutCost(uint16_t cost) { header_.set_cost(cost); }
// The header keeps message numbers in 16 bits, so higher ones lose their upper part: 65537 would
// be stored as 1.
void EzycomBase::PutReplyTo(uint32_t n) { header_.set_reply_to(static_cast<uint16_t>(n)); }
void EzycomBase::PutFirstReply(uint32_t n) { header_.set_first_reply(static_cast<uint16_t>(n)); }
// Date and time are kept as texts beside the header, cut to 8 and 5 characters: "12:34:56" becomes
// "12:34". GetDateText and GetTimeText read the header's date instead and do not return these
// texts.
void EzycomBase::PutDateText(std::string_view s) { date_text_ = std::string(s.substr(0, 8)); }
void EzycomBase::PutTimeText(std::string_view s) { time_text_ = std::string(s.substr(0, 5)); }

// The flags are spread over two attribute fields: local, received, private and the export marks
// are message attributes, the others net attributes. Setter and getter of a flag must use the same
// field and bit.
void EzycomBase::PutLocalFlag(bool b) { header_.SetMsgAttr(kEzyMsgLocal, b); }
void EzycomBase::PutReceivedFlag(bool b) { header_.SetMsgAttr(kEzyMsgReceived, b); }
void EzycomBase::PutPrivateFlag(bool b) { header_.SetMsgAttr(kEzyMsgPrivate, b); }
void EzycomBase::PutCrashFlag(bool b) { header_.SetNetAttr(kEzyNetCrash, b); }
void EzycomBase::PutKillSentFlag(bool b) { header_.SetNetAttr(kEzyNetKillSent, b); }
void EzycomBase::PutSentFlag(bool b) { header_.SetNetAttr(kEzyNetSent, b); }
void EzycomBase::PutFileAttachFlag(bool b) { header_.SetNetAttr(kEzyNetFileAttach, b); }
void EzycomBase::PutReceiptReqFlag(bool b) { header_.SetNetAttr(kEzyNetReceiptRequest, b); }
void EzycomBase::PutAuditReqFlag(bool) {}  // the format has no bit for it
void EzycomBase::PutIsReceiptFlag(bool b) { header_.SetNetAttr(kEzyNetIsReceipt, b); }
void EzycomBase::PutFileReqFlag(bool b) { header_.SetNetAttr(kEzyNetFileRequest, b); }

// The export mark follows the mail kind: netmail and echomail wait for export
// under bits of their own; a local message has none.
void EzycomBase::PutEchoFlag(bool b) {
  // SetMailKind has to come first, as the kind chooses the bit. For a kind that is neither netmail
  // nor echomail the call changes nothing.
  if (mail_kind_ == kMailNet) header_.SetMsgAttr(kEzyMsgNetExport, b);
  else if (mail_kind_ == kMailEcho) header_.SetMsgAttr(kEzyMsgEchoExport, b);
}

// Looks only at the bit of the current kind: a netmail export mark is not reported once the kind
// has been set to echomail.
bool EzycomBase::HasEchoFlag() {
  if (mail_kind_ == kMailEcho) return (header_.msg_attr() & kEzyMsgEchoExport) != 0;
  if (mail_kind_ == kMailNet) return (header_.msg_attr() & kEzyMsgNetExport) != 0;
  return false;
}

// Changes the kind alone; an export bit already in the header stays where it was and is not moved
// to the new kind's bit.
void EzycomBase::SetMailKind(uint8_t kind) { mail_kind_ = kind; }
uint16_t EzycomBase::GetSubAreaNumber() { return area_.board; }

std::string EzycomBase::GetFromName() { return header_.from_name(); }
std::string EzycomBase::GetToName() { return header_.to_name(); }
std::string EzycomBase::GetSubject() { return header_.subject(); }
uint16_t EzycomBase::GetCost() { return header_.cost(); }
std::string EzycomBase::GetDateText() { return DateText(header_.date_written()); }
// Cut to five characters, the same length PutTimeText keeps.
std::string EzycomBase::GetTimeText() { return TimeText(header_.date_written()).substr(0, 5); }
uint32_t EzycomBase::GetReplyTo() { return header_.reply_to(); }
uint32_t EzycomBase::GetFirstReply() { return header_.first_reply(); }
uint32_t EzycomBase::GetMessageNumber() { return current_; }
void EzycomBase::GetOrigAddr(NetAddress& a) { a = header_.orig(); }
void EzycomBase::GetDestAddr(NetAddress& a) { a = header_.dest(); }

bool EzycomBase::HasLocalFlag() { return (header_.msg_attr() & kEzyMsgLocal) != 0; }
bool EzycomBase::HasCrashFlag() { return (header_.net_attr() & kEzyNetCrash) != 0; }
bool EzycomBase::HasKillSentFlag() { return (header_.net_attr() & kEzyNetKillSent) != 0; }
bool EzycomBase::HasSentFlag() { return (header_.net_attr() & kEzyNetSent) != 0; }
bool EzycomBase::HasFileAttachFlag() { return (header_.net_attr() & kEzyNetFileAttach) != 0; }
bool EzycomBase::HasReceiptReqFlag() { return (header_.net_attr() & kEzyNetReceiptRequest) != 0; }
// PutAuditReqFlag stores nothing, so the answer is no even after a call with true.
bool EzycomBase::HasAuditReqFlag() { return false; }
bool EzycomBase::HasIsReceiptFlag() { return (header_.net_attr() & kEzyNetIsReceipt) != 0; }
bool EzycomBase::HasFileReqFlag() { return (header_.net_attr() & kEzyNetFileRequest) != 0; }
bool EzycomBase::HasReceivedFlag() { return (header_.msg_attr() & kEzyMsgReceived) != 0; }
bool EzycomBase::HasPrivateFlag() { return (header_.msg_attr() & kEzyMsgPrivate) != 0; }
bool EzycomBase::HasDeletedFlag() { return (header_.msg_attr() & kEzyMsgDeleted) != 0; }

}  // namespace msgbase
