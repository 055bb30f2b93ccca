// The input field of a text row: blanks in blue on green where the typed line
// is echoed, edited as a console line is and ended with Enter. A field may take
// more characters than it has cells: the line then scrolls sideways so that
// the cursor stays inside the field.
//
// Keys: a printable character is put in at the cursor; Backspace takes back
// the character before the cursor and Delete the one under it; Left, Right,
// Home and End move the cursor along the line; Escape starts the line again.
// Other extended keys and control characters are not taken.
#pragma once
#include <cstddef>
#include <string>

#include "platform/screen.h"

namespace editor {

// What a text row's input takes unless the row says otherwise.
constexpr size_t kInputLength = 30;

struct InputField {
  int column;         // the field's first cell
  int row;
  int width;          // cells on the screen
  size_t max_length;  // characters taken; typing past them is not taken
};

// Opens the field (width blanks at column, row) and reads a line of at most
// max_length characters into *line. While the cursor stands behind the last
// character it is on the cell after it, or on the last character once the
// line is full. Returns false when no key can come any more (*line is then
// empty).
bool ReadInputLine(platform::Screen& screen, platform::Keyboard& keyboard, const InputField& field,
                   std::string* line);

}  // namespace editor
