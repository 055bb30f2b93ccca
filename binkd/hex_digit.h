// The value of one hexadecimal digit, as binkd's log and configuration write them.
#pragma once

namespace binkd {

// 0..15, or -1 for a character that is not a hex digit.
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace binkd
