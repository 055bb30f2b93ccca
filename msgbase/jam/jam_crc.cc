/*
 * Folds each byte before passing it to Crc32Update, so names differing only in ASCII case share
 * one checksum.
 */
#include "msgbase/jam/jam_crc.h"

#include "msgbase/crc32.h"

namespace msgbase {

uint32_t JamCrc(std::string_view text) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : text) {
    uint8_t byte = static_cast<uint8_t>(ch);
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<uint8_t>(byte + 32);
    crc = Crc32Update(crc, byte);
  }
  return crc;
}

}  // namespace msgbase
