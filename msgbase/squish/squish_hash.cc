/*
 * Folds a name into 31 bits, byte by byte; empty text gives 0, "A" and "a" both 97.
 */
#include "msgbase/squish/squish_hash.h"

namespace msgbase {

uint32_t SquishHash(std::string_view text) {
  uint32_t h = 0;
  for (char ch : text) {
    uint32_t c = static_cast<uint8_t>(ch);
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    h = (h << 4) + c;
    uint32_t g = h & 0xF0000000u;
    if (g != 0) {
      h |= g >> 24;
      h |= g;
    }
  }
  return h & 0x7FFFFFFFu;
}

}  // namespace msgbase
