/*
 * Advances a CRC-32 by one byte through a table worked out at compile time.
 */
#include "msgbase/crc32.h"

#include <array>

namespace msgbase {

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) {
      // Each step handles one bit, lowest first; the polynomial is applied when the bit shifted
      // out is 1.
      value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    }
    table[i] = value;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();
// These known entries stop the build if the table generation changes.
static_assert(kCrcTable[0] == 0);
static_assert(kCrcTable[1] == 0x77073096u);
static_assert(kCrcTable[255] == 0x2D02EF8Du);

}  // namespace

uint32_t Crc32Update(uint32_t crc, uint8_t byte) {
  return kCrcTable[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
}

}  // namespace msgbase
