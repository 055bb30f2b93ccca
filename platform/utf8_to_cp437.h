// UTF-8 to code page 437 through the C library's iconv, for texts that arrive
// as UTF-8 from outside (the names remote systems send) and are stored in the
// system's files as code page 437.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// True when text is valid UTF-8 and holds at least one character of more than
// one byte (pure ASCII is false: it needs no conversion).
bool IsMultiByteUtf8(std::string_view text);

// The code page 437 form of a valid UTF-8 text: every character that code page
// 437 has becomes its byte, every other character one "?". When iconv has no
// conversion for code page 437 at all, every non-ASCII character is "?".
std::string Utf8ToCp437(std::string_view text);

}  // namespace platform
