#include "config_editor/line_input.h"

#include "config_editor/colors.h"
#include "config_editor/screen_frame.h"

namespace editor {
namespace {

constexpr uint8_t kScanHome = 71;
constexpr uint8_t kScanEnd = 79;
constexpr uint8_t kScanDelete = 83;

// The line being typed, where the cursor stands in it, and which part of it
// the field shows.
class EditLine {
 public:
  explicit EditLine(const InputField& field) : field_(field) {}

  const std::string& text() const { return text_; }

  void Insert(char c) {
    if (text_.size() >= field_.max_length) return;
    text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(at_), c);
    ++at_;
  }
  void Backspace() {
    if (at_ == 0) return;
    --at_;
    text_.erase(at_, 1);
  }
  void Delete() {
    if (at_ < text_.size()) text_.erase(at_, 1);
  }
  void Left() {
    if (at_ > 0) --at_;
  }
  void Right() {
    if (at_ < text_.size()) ++at_;
  }
  void Home() { at_ = 0; }
  void End() { at_ = text_.size(); }
  void Clear() {
    text_.clear();
    at_ = 0;
  }

  // Draws the visible part and puts the cursor on its cell.
  void Show(platform::Screen& screen) {
    const size_t width = static_cast<size_t>(field_.width);
    // Behind a full line the cursor stays on its last character.
    size_t cell = at_;
    if (field_.max_length > 0 && cell >= field_.max_length) cell = field_.max_length - 1;
    if (cell < first_) first_ = cell;
    if (cell >= first_ + width) first_ = cell - width + 1;
    for (size_t i = 0; i < width; ++i) {
      const size_t k = first_ + i;
      const uint8_t ch = k < text_.size() ? static_cast<uint8_t>(text_[k]) : ' ';
      screen.PutChar(field_.column + static_cast<int>(i), field_.row, ch, kInputAttr);
    }
    screen.SetCursor(field_.column + static_cast<int>(cell - first_), field_.row);
  }

 private:
  const InputField& field_;
  std::string text_;
  size_t at_ = 0;     // the cursor: an index into text_, up to its size
  size_t first_ = 0;  // the index shown in the field's first cell
};

}  // namespace

bool ReadInputLine(platform::Screen& screen, platform::Keyboard& keyboard, const InputField& field,
                   std::string* line) {
  line->clear();
  EditLine edit(field);
  Blank(screen, field.column, field.row, field.width, kInputAttr);
  screen.ShowCursor(true);
  for (;;) {
    edit.Show(screen);
    screen.Refresh();
    bool ok = true;
    const platform::Key key = keyboard.ReadKey(&ok);
    if (!ok) {
      screen.ShowCursor(false);
      return false;
    }
    if (key.ch == 0) {
      switch (key.scan) {
        case platform::kScanLeft: edit.Left(); break;
        case platform::kScanRight: edit.Right(); break;
        case kScanHome: edit.Home(); break;
        case kScanEnd: edit.End(); break;
        case kScanDelete: edit.Delete(); break;
        default: break;  // other extended keys are not taken
      }
      continue;
    }
    if (key.ch == platform::kKeyEnter || key.ch == '\n') break;
    if (key.ch == platform::kKeyBackspace || key.ch == 127) {
      edit.Backspace();
    } else if (key.ch == platform::kKeyEscape) {
      edit.Clear();
    } else if (key.ch >= 32) {
      edit.Insert(static_cast<char>(key.ch));
    }
  }
  *line = edit.text();
  screen.ShowCursor(false);
  return true;
}

}  // namespace editor
