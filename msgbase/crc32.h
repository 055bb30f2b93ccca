// The table-driven CRC-32 step that JAM's checksums and Ezycom's fast index
// are both built on.
#pragma once
#include <cstdint>

namespace msgbase {

// One step of the CRC-32 of the reflected polynomial 0xEDB88320: returns
// T[(crc ^ byte) & 0xFF] ^ (crc >> 8). No initial value and no final inversion
// are applied here; callers start from their own value.
uint32_t Crc32Update(uint32_t crc, uint8_t byte);

}  // namespace msgbase
