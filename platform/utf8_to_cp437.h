// UTF-8 to code page 437, for texts that arrive as UTF-8 from outside (the names
// remote systems send, texts posted with --charset=utf-8) and are stored in the
// system's files as code page 437.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// True when text is valid UTF-8 and holds at least one character of more than
// one byte (pure ASCII is false: it needs no conversion).
bool IsMultiByteUtf8(std::string_view text);

// Every valid UTF-8 sequence of text (platform/utf8_sequence.h) becomes its code
// page 437 byte (platform/cp437_encoder.h), or one "?" when code page 437 has no
// form of it, counted in *unmapped when unmapped is given; every other byte is
// taken as code page 437 as it is. When iconv has no conversion for code page 437
// at all, every character of more than one byte is "?".
std::string Utf8ToCp437(std::string_view text, size_t* unmapped = nullptr);

}  // namespace platform
