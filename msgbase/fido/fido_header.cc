/*
 * Converts between the raw 190 bytes and a FidoHeader of plain values; both functions use the same
 * offset constants, so a field changed in one must be changed in the other. Numbers go through the
 * little-endian helpers and texts through the fixed-field ones. Nothing is validated here.
 */
#include "msgbase/fido/fido_header.h"

#include <cstring>

#include "msgbase/text_date.h"

namespace msgbase {
namespace {

std::string TextAt(const uint8_t* h, size_t offset, size_t room) {
  return FromFixedField(h + offset, room);
}

void PutText(uint8_t* h, size_t offset, size_t room, const std::string& text) {
  std::memset(h + offset, 0, room);
  ToFixedField(text, room, h + offset);
}

}  // namespace

FidoHeader DecodeFidoHeader(const uint8_t* bytes, size_t size) {
  uint8_t h[kFidoHeaderSize] = {};
  // Copying into a zeroed block lets each field be read at its fixed offset even when the file is
  // short: with 100 bytes, the date text is empty and the numbers are 0.
  std::memcpy(h, bytes, size < kFidoHeaderSize ? size : kFidoHeaderSize);
  FidoHeader r;
  r.from = TextAt(h, kFidoFromOffset, kFidoNameMax);
  r.to = TextAt(h, kFidoToOffset, kFidoNameMax);
  r.subject = TextAt(h, kFidoSubjectOffset, kFidoSubjectMax);
  r.date_text = TextAt(h, kFidoDateOffset, kFidoDateRoom);
  r.times_read = GetU16(h + kFidoTimesReadOffset);
  // The nodes lie destination first (166, 168), but the nets origin first (172, 174);
  // EncodeFidoHeader follows the same order.
  r.dest_node = GetU16(h + kFidoDestNodeOffset);
  r.orig_node = GetU16(h + kFidoOrigNodeOffset);
  r.cost = GetU16(h + kFidoCostOffset);
  r.orig_net = GetU16(h + kFidoOrigNetOffset);
  r.dest_net = GetU16(h + kFidoDestNetOffset);
  r.date_written = GetU32(h + kFidoDateWrittenOffset);
  r.date_arrived = GetU32(h + kFidoDateArrivedOffset);
  r.reply_to = GetU16(h + kFidoReplyToOffset);
  r.attributes = GetU16(h + kFidoAttributeOffset);
  r.first_reply = GetU16(h + kFidoFirstReplyOffset);
  return r;
}

void EncodeFidoHeader(const FidoHeader& h, uint8_t* out) {
  // out must have room for 190 bytes, however short the texts are.
  std::memset(out, 0, kFidoHeaderSize);
  PutText(out, kFidoFromOffset, kFidoNameRoom, h.from);
  PutText(out, kFidoToOffset, kFidoNameRoom, h.to);
  PutText(out, kFidoSubjectOffset, kFidoSubjectRoom, h.subject);
  PutText(out, kFidoDateOffset, kFidoDateRoom, h.date_text);
  PutU16(out + kFidoTimesReadOffset, h.times_read);
  PutU16(out + kFidoDestNodeOffset, h.dest_node);
  PutU16(out + kFidoOrigNodeOffset, h.orig_node);
  PutU16(out + kFidoCostOffset, h.cost);
  PutU16(out + kFidoOrigNetOffset, h.orig_net);
  PutU16(out + kFidoDestNetOffset, h.dest_net);
  PutU32(out + kFidoDateWrittenOffset, h.date_written);
  PutU32(out + kFidoDateArrivedOffset, h.date_arrived);
  PutU16(out + kFidoReplyToOffset, h.reply_to);
  PutU16(out + kFidoAttributeOffset, h.attributes);
  PutU16(out + kFidoFirstReplyOffset, h.first_reply);
}

}  // namespace msgbase
