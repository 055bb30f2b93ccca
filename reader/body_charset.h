// The character set of a message body, as its CHRS control line names it, and
// its lines made ready for a UTF-8 screen. A body marked "CHRS: UTF-8" is shown
// as the UTF-8 it is, one marked LATIN-1 (or ISO-8859-1) is converted, and every
// other body is code page 437, shown as before.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace reader {

enum class BodyCharset { kCp437, kUtf8, kLatin1 };

// The first ^A line "CHRS: NAME LEVEL" (or "CHARSET: NAME") of the lines decides;
// names are compared ignoring case. No such line: code page 437.
BodyCharset CharsetOfBody(const std::vector<std::string>& lines);

// A body line of a UTF-8 or Latin-1 body as UTF-8 for a terminal. Control
// characters become their code page 437 glyphs as in every other body, C1
// controls "?", and a byte of a UTF-8 body that is no valid UTF-8 is taken as
// code page 437: nothing a message holds reaches the terminal as a control.
std::string BodyLineAsUtf8(std::string_view line, BodyCharset charset);

}  // namespace reader
