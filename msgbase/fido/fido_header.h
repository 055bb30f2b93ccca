// The fixed 190-byte header at the start of every *.msg message file, field by
// field, and its attribute bits. All numbers little-endian. Zones and points
// have no place here: they travel in the ^A control lines of the text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace msgbase {

constexpr size_t kFidoHeaderSize = 190;

// Field offsets and sizes.
constexpr size_t kFidoFromOffset = 0;       // 36 bytes, NUL-terminated, at most 35 characters
constexpr size_t kFidoToOffset = 36;        // 36 bytes
constexpr size_t kFidoSubjectOffset = 72;   // 72 bytes, at most 71 characters
constexpr size_t kFidoDateOffset = 144;     // 20 bytes: "DD Mon YY  HH:MM:SS" and a NUL
constexpr size_t kFidoTimesReadOffset = 164;
constexpr size_t kFidoDestNodeOffset = 166;
constexpr size_t kFidoOrigNodeOffset = 168;
constexpr size_t kFidoCostOffset = 170;
constexpr size_t kFidoOrigNetOffset = 172;
constexpr size_t kFidoDestNetOffset = 174;
constexpr size_t kFidoDateWrittenOffset = 176;  // DOS packed: time word at 176, date word at 178
constexpr size_t kFidoDateArrivedOffset = 180;  // the same order
constexpr size_t kFidoReplyToOffset = 184;
constexpr size_t kFidoAttributeOffset = 186;    // low byte 186, high byte 187
constexpr size_t kFidoFirstReplyOffset = 188;
constexpr size_t kFidoTextOffset = 190;

constexpr size_t kFidoNameRoom = 36;
constexpr size_t kFidoSubjectRoom = 72;
constexpr size_t kFidoDateRoom = 20;
constexpr size_t kFidoNameMax = kFidoNameRoom - 1;        // 35
constexpr size_t kFidoSubjectMax = kFidoSubjectRoom - 1;  // 71

static_assert(kFidoToOffset == kFidoFromOffset + kFidoNameRoom);
static_assert(kFidoSubjectOffset == kFidoToOffset + kFidoNameRoom);
static_assert(kFidoDateOffset == kFidoSubjectOffset + kFidoSubjectRoom);
static_assert(kFidoTimesReadOffset == kFidoDateOffset + kFidoDateRoom);
static_assert(kFidoDateArrivedOffset == kFidoDateWrittenOffset + 4);
static_assert(kFidoFirstReplyOffset + 2 == kFidoHeaderSize);
static_assert(kFidoTextOffset == kFidoHeaderSize);

// Attribute word bits (bits 5, 6, 9, 10 and 15 are never set or tested).
constexpr uint16_t kFidoAttrPrivate = 0x0001;
constexpr uint16_t kFidoAttrCrash = 0x0002;
constexpr uint16_t kFidoAttrReceived = 0x0004;
constexpr uint16_t kFidoAttrSent = 0x0008;
constexpr uint16_t kFidoAttrFileAttached = 0x0010;
constexpr uint16_t kFidoAttrKillSent = 0x0080;
constexpr uint16_t kFidoAttrLocal = 0x0100;
constexpr uint16_t kFidoAttrFileRequest = 0x0800;
constexpr uint16_t kFidoAttrReceiptRequest = 0x1000;
constexpr uint16_t kFidoAttrIsReceipt = 0x2000;
constexpr uint16_t kFidoAttrAuditRequest = 0x4000;

// One attribute as the setters and tests use it: which byte of the header and
// which bit of that byte.
struct FidoAttrBit {
  size_t offset;  // 186 or 187
  uint8_t mask;
};
constexpr FidoAttrBit AttrBit(uint16_t word_mask) {
  return word_mask & 0xFF ? FidoAttrBit{kFidoAttributeOffset, static_cast<uint8_t>(word_mask)}
                          : FidoAttrBit{kFidoAttributeOffset + 1, static_cast<uint8_t>(word_mask >> 8)};
}
static_assert(AttrBit(kFidoAttrLocal).offset == 187 && AttrBit(kFidoAttrLocal).mask == 0x01);
static_assert(AttrBit(kFidoAttrKillSent).offset == 186 && AttrBit(kFidoAttrKillSent).mask == 0x80);

// The header as values, for whole-header readers (the checker, the tests, tools).
// The writer and the reader of FidoMsgBase work on the file field by field.
struct FidoHeader {
  std::string from, to, subject;
  std::string date_text;  // the 20-byte field up to its first NUL
  uint16_t times_read = 0;
  uint16_t dest_node = 0, orig_node = 0, cost = 0, orig_net = 0, dest_net = 0;
  uint32_t date_written = 0, date_arrived = 0;  // DOS packed, date in the high word
  uint16_t reply_to = 0, attributes = 0, first_reply = 0;
};

// Decodes the first kFidoHeaderSize bytes of a message file. size may be
// shorter (a damaged file): missing bytes read as 0.
FidoHeader DecodeFidoHeader(const uint8_t* bytes, size_t size);
// Encodes into exactly kFidoHeaderSize bytes; texts are cut to their rooms less
// one so that each keeps its NUL, and the rest of each room is zero.
void EncodeFidoHeader(const FidoHeader& h, uint8_t* out);

}  // namespace msgbase
