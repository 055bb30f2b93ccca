// The checksum of the JAM index and of message links.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace msgbase {

// One step of the table-driven CRC-32 (reflected polynomial 0xEDB88320):
// returns T[(crc ^ byte) & 0xFF] ^ (crc >> 8). No initial value and no final
// inversion are applied here; callers start from their own value. The Ezycom
// fast index uses this same step.
uint32_t Crc32Update(uint32_t crc, uint8_t byte);

// The JAM checksum of a text: starts at 0xFFFFFFFF, folds only the letters
// A to Z to a to z (bytes above 127 are left as they are), and is not
// inverted at the end. JamCrc("abc") == JamCrc("ABC") == 0xCADBBE3D;
// JamCrc("") == 0xFFFFFFFF.
uint32_t JamCrc(std::string_view text);

}  // namespace msgbase
