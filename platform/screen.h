// The editor's 80 x 25 text screen and its keyboard, as interfaces with two
// implementations: the real terminal (curses_terminal.h, linked only by the
// editor) and an in-memory grid with a scripted key queue for tests.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// A text-mode attribute: background (0..7) in the high nibble, foreground
// (0..15) in the low nibble.
inline uint8_t MakeAttr(int foreground, int background) {
  return static_cast<uint8_t>(((background & 0x0F) << 4) | (foreground & 0x0F));
}

class Screen {
 public:
  virtual ~Screen() = default;
  // Columns and rows count from 1, as on the PC screen. Writes outside the
  // 80 x 25 area are clipped. ch is a code page 437 byte.
  virtual void PutChar(int column, int row, uint8_t ch, uint8_t attr) = 0;
  // Writes text from (column, row) onwards in one attribute.
  virtual void PutText(int column, int row, std::string_view text, uint8_t attr);
  // Fills the whole screen with blanks of attr.
  virtual void Clear(uint8_t attr) = 0;
  virtual void SetCursor(int column, int row) = 0;
  virtual void ShowCursor(bool visible) = 0;
  // Makes what was written visible.
  virtual void Refresh() = 0;
  // Sounds the speaker's tone sequence (one bell on a terminal).
  virtual void Beep() = 0;
};

// One key: an ordinary character (ch != 0), or an extended key (ch == 0) with
// its PC scan code: 72 up (H), 80 down (P), 75 left (K), 77 right (M).
struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;
};
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEscape = 27;
constexpr uint8_t kKeyBackspace = 8;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for and returns the next key. *ok is false when no key can come any
  // more (end of a script, a lost terminal); the caller then leaves.
  virtual Key ReadKey(bool* ok) = 0;
};

// The in-memory 80 x 25 grid.
class MemoryScreen : public Screen {
 public:
  MemoryScreen();
  void PutChar(int column, int row, uint8_t ch, uint8_t attr) override;
  void Clear(uint8_t attr) override;
  void SetCursor(int column, int row) override;
  void ShowCursor(bool visible) override { cursor_visible_ = visible; }
  void Refresh() override { ++refreshes_; }
  void Beep() override { ++beeps_; }

  uint8_t CharAt(int column, int row) const;
  uint8_t AttrAt(int column, int row) const;
  // length characters from (column, row) on one row.
  std::string TextAt(int column, int row, int length) const;
  // The whole row, 80 characters.
  std::string Row(int row) const;
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  bool cursor_visible() const { return cursor_visible_; }
  int beeps() const { return beeps_; }
  int refreshes() const { return refreshes_; }

 private:
  uint8_t chars_[kScreenRows][kScreenColumns];
  uint8_t attrs_[kScreenRows][kScreenColumns];
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  bool cursor_visible_ = true;
  int beeps_ = 0;
  int refreshes_ = 0;
};

// Keys given in advance; when they run out ReadKey answers ok = false.
class ScriptedKeyboard : public Keyboard {
 public:
  void Push(Key key) { keys_.push_back(key); }
  void PushChar(uint8_t ch) { keys_.push_back(Key{ch, 0}); }
  void PushText(std::string_view text);
  void PushExtended(uint8_t scan) { keys_.push_back(Key{0, scan}); }
  Key ReadKey(bool* ok) override;
  size_t pending() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
};

}  // namespace platform
