/*
 * Turns the entry names of a message directory into a bitmap and answers queries from it. Scan
 * clears the map, lists the directory and sets a bit for each name the parser accepts; Highest and
 * Count then work from the bytes alone. When the allocation failed, changes do nothing and queries
 * find nothing.
 */
#include "msgbase/fido/fido_number_map.h"

#include <bit>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace msgbase {

uint32_t FidoMessageNumberFromName(std::string_view name) {
  size_t dot = name.find('.');
  // At most five characters reach the digit loop, so n stays at or below 99999 and cannot
  // overflow.
  if (dot == std::string_view::npos || dot == 0 || dot > 5) return 0;
  std::string_view ext = name.substr(dot + 1);
  if (ext.size() != 3) return 0;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (lower(ext[0]) != 'm' || lower(ext[1]) != 's' || lower(ext[2]) != 'g') return 0;
  if (name[0] == '0') return 0;
  uint32_t n = 0;
  for (size_t i = 0; i < dot; ++i) {
    char c = name[i];
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  return n <= kFidoHighestScanned ? n : 0;
}

FidoNumberMap::FidoNumberMap() : bits_(new (std::nothrow) uint8_t[kFidoNumberMapBytes]) { Clear(); }

void FidoNumberMap::Clear() {
  if (bits_) std::memset(bits_.get(), 0, kFidoNumberMapBytes);
}

void FidoNumberMap::Set(uint32_t n) {
  if (bits_ && n / 8 < kFidoNumberMapBytes) bits_[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
}

void FidoNumberMap::Reset(uint32_t n) {
  if (bits_ && n / 8 < kFidoNumberMapBytes) bits_[n / 8] &= static_cast<uint8_t>(~(1u << (n % 8)));
}

bool FidoNumberMap::Has(uint32_t n) const {
  return bits_ && n / 8 < kFidoNumberMapBytes && (bits_[n / 8] >> (n % 8)) & 1;
}

uint32_t FidoNumberMap::Highest() const {
  if (!bits_) return 0;
  for (size_t j = kFidoNumberMapBytes; j-- > 0;) {
    // The first non-zero byte from the top decides: byte 3 holding 0x14 gives 24 + 7 - 3 = 28.
    if (bits_[j] != 0) return static_cast<uint32_t>(8 * j + 7 - std::countl_zero(bits_[j]));
  }
  return 0;
}

uint32_t FidoNumberMap::Count() const {
  if (!bits_) return 0;
  uint32_t count = 0;
  for (size_t j = 0; j < kFidoNumberMapBytes; ++j) count += static_cast<uint32_t>(std::popcount(bits_[j]));
  return count;
}

uint16_t FidoNumberMap::Scan(std::string_view dir) {
  Clear();
  std::vector<std::string> names;
  std::vector<bool> is_dir;
  platform::IoStatus st = platform::ListNames(dir, &names, &is_dir);
  if (!st.ok()) return st.code();
  for (size_t i = 0; i < names.size(); ++i) {
    if (i < is_dir.size() && is_dir[i]) continue;
    // Zero is the parser's refusal, so a scan never sets bit 0, and Highest returning 0 after it
    // means an empty map.
    if (uint32_t n = FidoMessageNumberFromName(names[i])) Set(n);
  }
  return 0;
}

}  // namespace msgbase
