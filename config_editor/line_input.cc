#include "config_editor/line_input.h"

#include "config_editor/colors.h"
#include "config_editor/screen_frame.h"

namespace editor {

bool ReadInputLine(platform::Screen& screen, platform::Keyboard& keyboard, int column, int row,
                   size_t max_length, std::string* line) {
  line->clear();
  const int width = static_cast<int>(max_length);
  Blank(screen, column, row, width, kInputAttr);
  screen.ShowCursor(true);
  for (;;) {
    // The cursor stands behind the last character, on the field's last cell
    // once the field is full.
    const int at = static_cast<int>(line->size()) < width ? static_cast<int>(line->size())
                                                          : width - 1;
    screen.SetCursor(column + at, row);
    screen.Refresh();
    bool ok = true;
    const platform::Key key = keyboard.ReadKey(&ok);
    if (!ok) {
      line->clear();
      screen.ShowCursor(false);
      return false;
    }
    if (key.ch == 0) continue;  // an extended key
    if (key.ch == platform::kKeyEnter || key.ch == '\n') break;
    if (key.ch == platform::kKeyBackspace || key.ch == 127) {
      if (!line->empty()) {
        line->pop_back();
        screen.PutChar(column + static_cast<int>(line->size()), row, ' ', kInputAttr);
      }
      continue;
    }
    if (key.ch == platform::kKeyEscape) {
      line->clear();
      Blank(screen, column, row, width, kInputAttr);
      continue;
    }
    if (key.ch < 32) continue;
    if (line->size() >= max_length) continue;
    screen.PutChar(column + static_cast<int>(line->size()), row, key.ch, kInputAttr);
    line->push_back(static_cast<char>(key.ch));
  }
  screen.ShowCursor(false);
  return true;
}

}  // namespace editor
