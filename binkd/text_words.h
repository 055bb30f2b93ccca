// Bytes of a log line read as one number, eight or three at a time, the first
// byte lowest on any machine: the reading of binkd's log compares heads and
// first words this way instead of byte by byte.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace binkd {

// The eight bytes from p; all eight must be readable.
inline uint64_t LoadEight(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// The first eight bytes of a text of any length, zeros beyond its end.
constexpr uint64_t PackEight(const char* p, size_t n) {
  uint64_t w = 0;
  for (size_t i = 0; i < n && i < 8; ++i) w |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return w;
}

// The three bytes from p.
constexpr uint32_t LoadThree(const char* p) {
  return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16;
}

}  // namespace binkd
