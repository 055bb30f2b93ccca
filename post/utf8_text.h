// Texts written in UTF-8: the names --charset accepts, the conversion to code
// page 437, and cutting without splitting a character.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "post/message_options.h"

namespace post {

// "utf-8", "utf8", "cp437", "ibm437" and "437", in any case. False for others.
bool ParseCharsetName(std::string_view name, TextCharset* charset);

// The names ParseCharsetName accepts, for the refusal of any other.
inline constexpr const char kCharsetNames[] = "utf-8 (utf8), cp437 (ibm437, 437)";

// Every valid UTF-8 sequence (platform/utf8_sequence.h) becomes its code page 437 byte, or "?" when code
// page 437 has no form of it (counted in *unmapped); every other byte is taken
// as code page 437 as it is.
std::string Utf8ToCp437(std::string_view s, size_t* unmapped);

// The first bytes of s, at most max, without splitting a valid UTF-8 sequence.
std::string CutAtCharacter(std::string_view s, size_t max);

}  // namespace post
