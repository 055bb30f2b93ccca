// Valid UTF-8 sequences, as texts that arrive in UTF-8 are taken apart: the
// posting tool converts them to code page 437, the reader shows them.
#pragma once
#include <cstddef>
#include <string_view>

namespace platform {

// The length (2 to 4) of the valid UTF-8 sequence of more than one byte that
// starts at s[at], or 0 when none does: an ASCII byte, a stray continuation byte,
// a sequence cut off by the end of s, an overlong form, a surrogate (U+D800 to
// U+DFFF) or a value above U+10FFFF. *code_point (when given) gets its value.
size_t Utf8SequenceAt(std::string_view s, size_t at, char32_t* code_point = nullptr);

}  // namespace platform
