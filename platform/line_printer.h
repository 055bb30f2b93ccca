// Line output of kivo and kivopost. On a terminal, and without NO_COLOR, colours
// are ANSI SGR sequences, texts are shown as UTF-8, clearing clears the screen and
// the bell rings. Elsewhere (a scheduler, a pipe, a log) the same texts go out as
// their code page 437 bytes, with no escape sequences, clearing, pauses or bell.
#pragma once
#include <cstdio>
#include <string_view>

namespace platform {

class LinePrinter {
 public:
  // fd 1 or 2. Whether it decorates is decided once, here.
  explicit LinePrinter(int fd = 1);

  bool decorated() const { return decorated_; }
  // Tests can force either behaviour.
  void set_decorated(bool d) { decorated_ = d; }

  // Text-mode colours 0..15 (foreground) and 0..7 (background).
  void SetColor(int foreground, int background = 0);
  void ResetColor();
  void ClearScreen();
  // Writes the code page 437 bytes as they are (translated on a terminal).
  void Write(std::string_view text);
  // Write, then a line end ("\n").
  void WriteLine(std::string_view text);
  // A line that is UTF-8 already: its bytes go out as they are, also on a
  // terminal, then "\n".
  void WriteUtf8Line(std::string_view text);
  // One terminal bell; nothing when not decorated.
  void Bell();
  // Pause for ms milliseconds on a terminal only (a fade-in); nothing elsewhere.
  void Pause(unsigned ms);
  void Flush();

 private:
  void Raw(std::string_view bytes);
  int fd_;
  bool decorated_;
};

}  // namespace platform
