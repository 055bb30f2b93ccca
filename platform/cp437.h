// Code page 437 to UTF-8, for showing texts on a terminal. Files keep their bytes.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The UTF-8 form of one code page 437 byte. Byte 0 is a space; 1..31 and 127 are
// the glyphs of the PC screen (smileys, arrows, house), not control codes.
const char* Cp437ToUtf8(unsigned char c);

// A whole text translated. Bytes 10 and 13 stay line controls.
std::string Cp437TextToUtf8(std::string_view text);

// The Unicode code point of one code page 437 byte (as Cp437ToUtf8 gives it).
char32_t Cp437ToCodePoint(unsigned char c);

}  // namespace platform
