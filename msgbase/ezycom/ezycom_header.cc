/*
 * Gives typed access to a message header that is held only as its raw bytes. The getters decode a
 * field from its fixed offset and the setters encode into the same place, so there is no second
 * copy to keep in step and the array can be written to disk as it stands. A setter changes just
 * its own field, so the fields can be set in any order.
 */
#include "msgbase/ezycom/ezycom_header.h"

#include <cstring>

#include "msgbase/text_date.h"

namespace msgbase {
namespace {

// With mask 0x10, on turns 0x41 into 0x51 and off turns 0x51 back into 0x41; a mask of several
// bits sets or clears them together.
void SetBit(uint8_t& byte, uint8_t mask, bool on) {
  byte = static_cast<uint8_t>(on ? (byte | mask) : (byte & ~mask));
}

// A length byte and its room, the bytes behind the value zeroed.
void PutName(uint8_t* field, size_t capacity, std::string_view text) {
  // The extra byte is the length byte, so a name field clears 36 bytes. Clearing has to come
  // first: it removes what a longer old value left behind, and text must not point into this
  // field, since it would be zeroed before being copied.
  std::memset(field, 0, capacity + 1);
  PutPascalText(field, capacity, text);
}

}  // namespace

using namespace ezycom_field;

// The constructor relies on this, as raw_ has no initializer of its own; it also zeroes the unused
// byte, which has no setter.
void EzycomHeader::Clear() { std::memset(raw_, 0, sizeof raw_); }

uint16_t EzycomHeader::reply_to() const { return GetU16(raw_ + kReplyTo); }
void EzycomHeader::set_reply_to(uint16_t n) { PutU16(raw_ + kReplyTo, n); }
uint16_t EzycomHeader::first_reply() const { return GetU16(raw_ + kFirstReply); }
void EzycomHeader::set_first_reply(uint16_t n) { PutU16(raw_ + kFirstReply, n); }
uint32_t EzycomHeader::text_start() const { return GetU32(raw_ + kTextStart); }
void EzycomHeader::set_text_start(uint32_t offset) { PutU32(raw_ + kTextStart, offset); }
uint32_t EzycomHeader::text_length() const { return GetU32(raw_ + kTextLength); }
void EzycomHeader::set_text_length(uint32_t length) { PutU32(raw_ + kTextLength, length); }
NetAddress EzycomHeader::dest() const { return LoadNetAddress(raw_ + kDestAddr); }
void EzycomHeader::set_dest(const NetAddress& a) { StoreNetAddress(a, raw_ + kDestAddr); }
NetAddress EzycomHeader::orig() const { return LoadNetAddress(raw_ + kOrigAddr); }
void EzycomHeader::set_orig(const NetAddress& a) { StoreNetAddress(a, raw_ + kOrigAddr); }
uint16_t EzycomHeader::cost() const { return GetU16(raw_ + kCost); }
void EzycomHeader::set_cost(uint16_t cost) { PutU16(raw_ + kCost, cost); }
void EzycomHeader::SetMsgAttr(uint8_t mask, bool on) { SetBit(raw_[kMsgAttr], mask, on); }
void EzycomHeader::SetNetAttr(uint8_t mask, bool on) { SetBit(raw_[kNetAttr], mask, on); }
uint32_t EzycomHeader::date_written() const { return GetU32(raw_ + kDateWritten); }
void EzycomHeader::set_date_written(uint32_t packed) { PutU32(raw_ + kDateWritten, packed); }
uint32_t EzycomHeader::date_received() const { return GetU32(raw_ + kDateReceived); }
void EzycomHeader::set_date_received(uint32_t packed) { PutU32(raw_ + kDateReceived, packed); }
std::string EzycomHeader::to_name() const { return GetPascalText(raw_ + kToName, kNameCapacity); }
void EzycomHeader::set_to_name(std::string_view name) { PutName(raw_ + kToName, kNameCapacity, name); }
std::string EzycomHeader::from_name() const { return GetPascalText(raw_ + kFromName, kNameCapacity); }
void EzycomHeader::set_from_name(std::string_view name) {
  PutName(raw_ + kFromName, kNameCapacity, name);
}
std::string EzycomHeader::subject() const { return GetPascalText(raw_ + kSubject, kSubjectCapacity); }
void EzycomHeader::set_subject(std::string_view text) {
  PutName(raw_ + kSubject, kSubjectCapacity, text);
}

}  // namespace msgbase
