/*
 * Computes the CRC key of a recipient name and converts fast-index records between the struct and
 * their eight stored bytes.
 */
#include "msgbase/ezycom/ezycom_fast_index.h"

#include "msgbase/crc32.h"
#include "msgbase/text_date.h"

namespace msgbase {

uint32_t EzycomNameCrc(std::string_view name) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char c : name) {
    auto byte = static_cast<uint8_t>(c);
    // Subtracting 32 turns 'a' (97) into 'A' (65), so "Bob" and "BOB" give the same key.
    if (byte >= 'a' && byte <= 'z') byte = static_cast<uint8_t>(byte - 32);
    crc = Crc32Update(crc, byte);
  }
  return crc;
}

void EncodeFastIndexRecord(const EzycomFastIndexRecord& r, uint8_t* out) {
  PutU32(out + 0, r.name_crc);
  PutU16(out + 4, r.board);
  PutU16(out + 6, r.number);
}

EzycomFastIndexRecord DecodeFastIndexRecord(const uint8_t* in) {
  EzycomFastIndexRecord r;
  r.name_crc = GetU32(in + 0);
  r.board = GetU16(in + 4);
  r.number = GetU16(in + 6);
  return r;
}

}  // namespace msgbase
