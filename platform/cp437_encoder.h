// Unicode to code page 437, through the C library's iconv, for texts written in
// UTF-8 that go into message bases in code page 437.
#pragma once
#include <string_view>

namespace platform {

// The code page 437 byte of one character. character: the UTF-8 bytes of exactly
// one valid character (the caller has checked the sequence). True and *byte set
// when code page 437 has a form of it; false when it has none, or when iconv
// cannot convert to code page 437 on this system. Bytes below 0x80 stand for
// themselves. Thread-unsafe: one converter is opened on first use and kept.
bool Cp437FromUtf8Character(std::string_view character, unsigned char* byte);

}  // namespace platform
