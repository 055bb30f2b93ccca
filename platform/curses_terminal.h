// The editor's real screen and keyboard: the terminal in full-screen mode
// through ncursesw, the 80 x 25 area at its top left.
//
// Code page 437 bytes are drawn as their Unicode forms (box lines, shades and
// the rest) where the locale is UTF-8, and as the terminal's line-drawing
// characters elsewhere. The 16 text-mode colours become colour pairs: 16
// foregrounds where the terminal has 16 colours, else 8 with bold for the bright
// half. Cursor keys come back as extended keys with the PC scan codes, Enter as
// 13, Escape as 27 (told from the start of a cursor key's sequence by a short
// wait), Backspace as 8; typed characters are turned back into code page 437,
// and one that the code page has no byte for is refused with the bell. With
// NO_COLOR set (and not empty) the screen is drawn with the monochrome
// attributes (reverse for a coloured background, bold for a bright
// foreground), as on a terminal without colours.
//
// The terminal is given back on every way out: Close, the destructor, exit(),
// and the signals that end a program (SIGINT, SIGTERM, SIGHUP, SIGQUIT and the
// crash signals), whose handler restores the terminal and then lets the signal
// take its default course. One CursesTerminal may be open at a time.
#pragma once
#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace platform {

class CursesTerminal : public Screen, public Keyboard {
 public:
  CursesTerminal();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Takes over the terminal of standard input and output. false, with a
  // message for the user in *why, when they are not a terminal, TERM is not
  // set, the terminal type is unknown or cannot place the cursor, or it is
  // smaller than 80 x 25 (nothing is drawn then).
  bool Open(std::string* why);
  // Gives the terminal back as it was. Closing a closed terminal does nothing.
  void Close();
  bool is_open() const { return open_; }

  void PutChar(int column, int row, uint8_t ch, uint8_t attr) override;
  void Clear(uint8_t attr) override;
  void SetCursor(int column, int row) override;
  void ShowCursor(bool visible) override;
  void Refresh() override;
  void Beep() override;

  // Shows what was drawn, then waits for a key. While the terminal is smaller
  // than 80 x 25 a message asks for a bigger one and keys are not taken; once it
  // is big enough again the screen is drawn anew. ok is false when the terminal
  // is gone (end of input).
  Key ReadKey(bool* ok) override;

 private:
  void DrawCell(int column, int row);
  void Redraw();
  bool BigEnough() const;
  void ShowTooSmall();
  // Waits until the terminal is at least 80 x 25 again; false when input ended.
  bool WaitUntilBigEnough();

  bool open_ = false;
  bool wide_ = false;       // UTF-8 locale: cells are wide characters
  int color_mode_ = 0;      // 16, 8, or 0 (no colours: reverse and bold)
  bool cursor_visible_ = true;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  // What the 80 x 25 area holds, to draw it again after a resize.
  uint8_t chars_[kScreenRows][kScreenColumns];
  uint8_t attrs_[kScreenRows][kScreenColumns];
};

// The code page 437 byte of a Unicode character, for typed input: ASCII as it
// is, other characters by the code page's table; false when it has none.
bool CodePointToCp437(char32_t code_point, uint8_t* byte);

// Why the terminal cannot be used: TERM is empty or not set, names a type the
// system has no description of, or one that cannot place the cursor.
std::string UnusableTerminalText(const std::string& term, bool cannot_place_cursor);

// The text shown instead of the editor when the terminal is too small.
std::string TerminalTooSmallText(int columns, int rows);

}  // namespace platform
