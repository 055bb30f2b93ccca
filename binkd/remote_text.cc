/*
 * Text passes through a fixed order of steps: escapes are decoded first, so that a control byte
 * written as \x0A is seen as byte 10 and becomes "?".
 */
#include "binkd/remote_text.h"

#include "binkd/hex_digit.h"
#include "platform/utf8_to_cp437.h"

namespace binkd {

std::string DecodeLogEscapes(std::string_view logged) {
  std::string out;
  out.reserve(logged.size());
  for (size_t i = 0; i < logged.size(); ++i) {
    // An escape needs four characters: \x41 gives 4 * 16 + 1 = 65, "A". A broken one stays as
    // text.
    if (logged[i] == '\\' && i + 3 < logged.size() && logged[i + 1] == 'x') {
      int hi = HexDigitValue(logged[i + 2]);
      int lo = HexDigitValue(logged[i + 3]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 3;
        continue;
      }
    }
    out += logged[i];
  }
  return out;
}

std::string RemoteText(std::string_view logged, size_t width) {
  return SafeCp437Text(DecodeLogEscapes(logged), width);
}

std::string SafeCp437Text(std::string_view raw, size_t width) {
  std::string text(raw);
  if (platform::IsMultiByteUtf8(text)) text = platform::Utf8ToCp437(text);
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = '?';
  }
  // The blank counts towards width, so a full-width text starting with "%" loses its last
  // character.
  if (!text.empty() && text[0] == '%') text.insert(text.begin(), ' ');
  if (text.size() > width) text.resize(width);
  return text;
}

}  // namespace binkd
