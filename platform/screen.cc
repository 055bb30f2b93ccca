/*
 * Implements the in-memory screen and the scripted keyboard, plus the text output that screens
 * share. Text is broken into single PutChar calls, so clipping is left to PutChar. Coordinates
 * count from 1 in every call and are shifted to 0 only where the two parallel grids are indexed.
 */
#include "platform/screen.h"

namespace platform {

void Screen::PutText(int column, int row, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    PutChar(column + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attr);
  }
}

// The grids have no initial values of their own, so this fill must come before any read.
MemoryScreen::MemoryScreen() { Clear(MakeAttr(7, 0)); }

void MemoryScreen::PutChar(int column, int row, uint8_t ch, uint8_t attr) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  chars_[row - 1][column - 1] = ch;
  attrs_[row - 1][column - 1] = attr;
}

void MemoryScreen::Clear(uint8_t attr) {
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      chars_[r][c] = ' ';
      attrs_[r][c] = attr;
    }
  }
}

void MemoryScreen::SetCursor(int column, int row) {
  cursor_column_ = column;
  cursor_row_ = row;
}

uint8_t MemoryScreen::CharAt(int column, int row) const {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return 0;
  return chars_[row - 1][column - 1];
}

uint8_t MemoryScreen::AttrAt(int column, int row) const {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return 0;
  return attrs_[row - 1][column - 1];
}

std::string MemoryScreen::TextAt(int column, int row, int length) const {
  std::string s;
  for (int i = 0; i < length; ++i) {
    uint8_t c = CharAt(column + i, row);
    // A stored 0 byte also reads as 0, so only a 0 past column 80 ends the text: TextAt(79, 1, 5)
    // returns two characters.
    if (c == 0 && (column + i > kScreenColumns)) break;
    s.push_back(static_cast<char>(c));
  }
  return s;
}

std::string MemoryScreen::Row(int row) const { return TextAt(1, row, kScreenColumns); }

void ScriptedKeyboard::PushText(std::string_view text) {
  for (char c : text) PushChar(static_cast<uint8_t>(c));
}

Key ScriptedKeyboard::ReadKey(bool* ok) {
  if (keys_.empty()) {
    if (ok) *ok = false;
    // A caller that passes no ok sees the end of the script as Escape.
    return Key{kKeyEscape, 0};
  }
  Key k = keys_.front();
  keys_.pop_front();
  if (ok) *ok = true;
  return k;
}

}  // namespace platform
