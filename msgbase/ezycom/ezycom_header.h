// The 186-byte header record of an Ezycom board (one per message in the board's
// header file; record k, counted from 1, is message number k) and the bits of its
// two attribute bytes. The record is kept as its bytes, so a header read and
// written back keeps every byte this system does not interpret.
//
//   offset size field
//        0    2 reply-to: number of the message this one answers
//        2    2 first reply
//        4    4 text start: byte offset of the text in the board's text file
//        8    4 text length in bytes (the closing NUL counted)
//       12    8 destination address (zone, net, node, point)
//       20    8 origin address
//       28    2 cost
//       30    1 message attributes
//       31    1 net attributes
//       32    1 unused, 0
//       33    4 date written: packed DOS date and time, time word first
//       37    4 date received: the same layout
//       41   36 recipient: a length byte and up to 35 characters
//       77   36 sender: a length byte and up to 35 characters
//      113   73 subject: a length byte and up to 72 characters
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/net_address.h"

namespace msgbase {

constexpr size_t kEzycomHeaderSize = 186;

namespace ezycom_field {
constexpr size_t kReplyTo = 0;
constexpr size_t kFirstReply = 2;
constexpr size_t kTextStart = 4;
constexpr size_t kTextLength = 8;
constexpr size_t kDestAddr = 12;
constexpr size_t kOrigAddr = 20;
constexpr size_t kCost = 28;
constexpr size_t kMsgAttr = 30;
constexpr size_t kNetAttr = 31;
constexpr size_t kUnused = 32;
constexpr size_t kDateWritten = 33;
constexpr size_t kDateReceived = 37;
constexpr size_t kToName = 41;
constexpr size_t kFromName = 77;
constexpr size_t kSubject = 113;
constexpr size_t kNameCapacity = 35;
constexpr size_t kSubjectCapacity = 72;
}  // namespace ezycom_field

static_assert(ezycom_field::kOrigAddr == ezycom_field::kDestAddr + kNetAddressSize);
static_assert(ezycom_field::kCost == ezycom_field::kOrigAddr + kNetAddressSize);
static_assert(ezycom_field::kToName == ezycom_field::kDateReceived + 4);
static_assert(ezycom_field::kFromName == ezycom_field::kToName + 1 + ezycom_field::kNameCapacity);
static_assert(ezycom_field::kSubject == ezycom_field::kFromName + 1 + ezycom_field::kNameCapacity);
static_assert(kEzycomHeaderSize == ezycom_field::kSubject + 1 + ezycom_field::kSubjectCapacity);

// Message attributes (offset 30).
constexpr uint8_t kEzyMsgDeleted = 0x01;
constexpr uint8_t kEzyMsgNetExport = 0x02;   // netmail waiting to be exported
constexpr uint8_t kEzyMsgPrivate = 0x08;
constexpr uint8_t kEzyMsgReceived = 0x10;
constexpr uint8_t kEzyMsgEchoExport = 0x20;  // echomail waiting to be exported
constexpr uint8_t kEzyMsgLocal = 0x40;
// Net attributes (offset 31).
constexpr uint8_t kEzyNetKillSent = 0x01;
constexpr uint8_t kEzyNetSent = 0x02;
constexpr uint8_t kEzyNetFileAttach = 0x04;
constexpr uint8_t kEzyNetCrash = 0x08;
constexpr uint8_t kEzyNetFileRequest = 0x10;
constexpr uint8_t kEzyNetReceiptRequest = 0x20;
constexpr uint8_t kEzyNetIsReceipt = 0x80;

class EzycomHeader {
 public:
  EzycomHeader() { Clear(); }
  void Clear();

  uint8_t* bytes() { return raw_; }
  const uint8_t* bytes() const { return raw_; }

  uint16_t reply_to() const;
  void set_reply_to(uint16_t n);
  uint16_t first_reply() const;
  void set_first_reply(uint16_t n);
  // Stored unsigned; readers that find the top bit set take it for a text start
  // outside the text file.
  uint32_t text_start() const;
  void set_text_start(uint32_t offset);
  uint32_t text_length() const;
  void set_text_length(uint32_t length);
  NetAddress dest() const;
  void set_dest(const NetAddress& a);
  NetAddress orig() const;
  void set_orig(const NetAddress& a);
  uint16_t cost() const;
  void set_cost(uint16_t cost);
  uint8_t msg_attr() const { return raw_[ezycom_field::kMsgAttr]; }
  uint8_t net_attr() const { return raw_[ezycom_field::kNetAttr]; }
  void SetMsgAttr(uint8_t mask, bool on);
  void SetNetAttr(uint8_t mask, bool on);
  // Packed DOS date and time, date in the high word (stored time word first).
  uint32_t date_written() const;
  void set_date_written(uint32_t packed);
  uint32_t date_received() const;
  void set_date_received(uint32_t packed);
  std::string to_name() const;
  void set_to_name(std::string_view name);    // cut to 35; the rest of the room zeroed
  std::string from_name() const;
  void set_from_name(std::string_view name);  // cut to 35
  std::string subject() const;
  void set_subject(std::string_view text);    // cut to 72

 private:
  uint8_t raw_[kEzycomHeaderSize];
};

}  // namespace msgbase
