/*
 * Decodes one multi-byte UTF-8 sequence by its lead byte, then checks the resulting value.
 */
#include "platform/utf8_sequence.h"

namespace platform {

size_t Utf8SequenceAt(std::string_view s, size_t at, char32_t* code_point) {
  // at must be less than s.size(): this byte is read before any length check.
  const unsigned char lead = static_cast<unsigned char>(s[at]);
  size_t length;
  char32_t cp;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    return 0;  // ASCII, a continuation byte, C0, C1 (always overlong) or F5 to FF
  }
  if (s.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[at + i]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // The lead and continuation checks alone let E0 80 80 through; its value 0 is below least,
  // 0x800.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (code_point) *code_point = cp;
  return length;
}

}  // namespace platform
