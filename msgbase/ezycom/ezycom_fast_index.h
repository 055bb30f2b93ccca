// The fast index of an Ezycom base (root file MSGFAST.BBS): one 8-byte record per
// message not yet received, appended as messages are saved, so that a BBS finds
// a caller's new mail without reading every board.
//
//   offset size field
//        0    4 CRC of the recipient name, upper-cased (see EzycomNameCrc)
//        4    2 board number
//        6    2 message number (its low 16 bits)
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace msgbase {

constexpr size_t kEzycomFastIndexSize = 8;

// Starts at 0xFFFFFFFF and takes one CRC-32 step (the table step the JAM index
// uses) for each character of the name with a..z made A..Z; no other byte is
// changed. The final value is stored as it stands, without the closing
// complement of the usual CRC-32.
uint32_t EzycomNameCrc(std::string_view name);

struct EzycomFastIndexRecord {
  uint32_t name_crc = 0;
  uint16_t board = 0;
  uint16_t number = 0;
};
void EncodeFastIndexRecord(const EzycomFastIndexRecord& r, uint8_t* out);
EzycomFastIndexRecord DecodeFastIndexRecord(const uint8_t* in);

}  // namespace msgbase
