// Texts written in UTF-8: the names --charset accepts and cutting without
// splitting a character (the conversion to code page 437 is platform/utf8_to_cp437.h).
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

// The first bytes of s, at most max, without splitting a valid UTF-8 sequence.
std::string CutAtCharacter(std::string_view s, size_t max);

}  // namespace post
