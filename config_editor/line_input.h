// The input field of a text row: blanks in blue on green where the typed line
// is echoed, edited as a console line is (Backspace takes back the last
// character, Escape starts the line again) and ended with Enter.
#pragma once
#include <cstddef>
#include <string>

#include "platform/screen.h"

namespace editor {

constexpr size_t kInputLength = 30;

// Opens a field of max_length blanks at (column, row) and reads a line of at
// most max_length characters into *line: typing past the end of the field is
// not taken. Only printable characters are taken; extended keys are ignored.
// Returns false when no key can come any more (*line is then empty).
bool ReadInputLine(platform::Screen& screen, platform::Keyboard& keyboard, int column, int row,
                   size_t max_length, std::string* line);

}  // namespace editor
