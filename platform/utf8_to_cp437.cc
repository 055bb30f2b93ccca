#include "platform/utf8_to_cp437.h"

#include <iconv.h>

#include <cerrno>

namespace platform {

namespace {

// The length of the UTF-8 sequence that starts with byte c, 0 for a byte that
// cannot start one.
size_t SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// The length of the valid UTF-8 character at the start of text, 0 when invalid
// (overlong forms, surrogates and code points above U+10FFFF included).
size_t ValidCharacter(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = SequenceLength(p[0]);
  if (n == 0 || n > text.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  if (n == 3 && p[0] == 0xE0 && p[1] < 0xA0) return 0;  // overlong
  if (n == 3 && p[0] == 0xED && p[1] >= 0xA0) return 0;  // surrogate
  if (n == 4 && p[0] == 0xF0 && p[1] < 0x90) return 0;   // overlong
  if (n == 4 && p[0] == 0xF4 && p[1] >= 0x90) return 0;  // above U+10FFFF
  return n;
}

}  // namespace

bool IsMultiByteUtf8(std::string_view text) {
  bool multi = false;
  while (!text.empty()) {
    size_t n = ValidCharacter(text);
    if (n == 0) return false;
    if (n > 1) multi = true;
    text.remove_prefix(n);
  }
  return multi;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  iconv_t cd = ::iconv_open("CP437", "UTF-8");
  while (!text.empty()) {
    size_t n = ValidCharacter(text);
    if (n == 0) n = 1;
    if (n == 1) {
      out += text[0];
    } else if (cd == reinterpret_cast<iconv_t>(-1)) {
      out += '?';
    } else {
      // One character at a time: a character without a byte of its own is one "?".
      char in_buffer[4];
      text.copy(in_buffer, n);
      char out_buffer[8];
      char* in = in_buffer;
      size_t in_left = n;
      char* to = out_buffer;
      size_t out_left = sizeof out_buffer;
      if (::iconv(cd, &in, &in_left, &to, &out_left) == static_cast<size_t>(-1) || to != out_buffer + 1) {
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        out += '?';
      } else {
        out += out_buffer[0];
      }
    }
    text.remove_prefix(n);
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
  return out;
}

}  // namespace platform
