/*
 * Converts one UTF-8 character to its code page 437 byte, passing ASCII straight through and
 * asking iconv for the rest. False means there is no single-byte result, and *byte is then left as
 * it was.
 */
#include "platform/cp437_encoder.h"

#include <iconv.h>

namespace platform {

namespace {

iconv_t Converter() {
  // Opened once and reused by later calls, which is why the caller resets its state first.
  static iconv_t converter = iconv_open("CP437", "UTF-8");
  return converter;
}

}  // namespace

bool Cp437FromUtf8Character(std::string_view character, unsigned char* byte) {
  if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
    *byte = static_cast<unsigned char>(character[0]);
    return true;
  }
  iconv_t cd = Converter();
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char in[8];
  if (character.size() > sizeof in) return false;
  for (size_t i = 0; i < character.size(); ++i) in[i] = character[i];
  char out[8];
  char* in_at = in;
  char* out_at = out;
  size_t in_left = character.size();
  size_t out_left = sizeof out;
  if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1)) return false;
  // An empty character converts without error but yields no byte, so it is refused here.
  if (in_left != 0 || out_at - out != 1) return false;
  *byte = static_cast<unsigned char>(out[0]);
  return true;
}

}  // namespace platform
