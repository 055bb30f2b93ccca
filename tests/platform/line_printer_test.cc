/*
 * Checks the bytes a LinePrinter sends, captured through a pipe, with decoration off and on.
 */
#include "platform/line_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

// Captures what a LinePrinter writes to a pipe.
class PipeCapture {
 public:
  PipeCapture() { EXPECT_EQ(::pipe(fds_), 0); }
  ~PipeCapture() { ::close(fds_[0]); }
  int write_fd() const { return fds_[1]; }
  // Closes the write end first, or the read loop would wait forever for end of file. Call it once,
  // after the last write.
  std::string Take() {
    ::close(fds_[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds_[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
  }

 private:
  int fds_[2];
};

TEST(LinePrinter, APipeGetsPlainBytesWithoutEscapesOrBell) {
  PipeCapture cap;
  platform::LinePrinter p(cap.write_fd());
  EXPECT_FALSE(p.decorated());
  p.ClearScreen();
  p.SetColor(14, 1);
  // The d is spelled \x64 because a plain d would be read as part of the \x84 escape.
  p.Write("Tr\x84\x64");
  p.Bell();
  p.ResetColor();
  p.WriteLine("!");
  EXPECT_EQ(cap.Take(), "Tr\x84\x64!\n");
}

TEST(LinePrinter, ATerminalGetsColoursClearingBellAndUtf8) {
  PipeCapture cap;
  platform::LinePrinter p(cap.write_fd());
  p.set_decorated(true);
  p.ClearScreen();
  p.SetColor(14, 1);  // yellow on blue
  p.Write("\x84");
  p.SetColor(4, 0);   // red on black
  p.Bell();
  p.ResetColor();
  // Colour 14 is bright (1) plus 6, which ANSI numbers 3, hence 33; blue 1 becomes 44 and red 4
  // becomes 31. The leading 0 drops the earlier bold.
  EXPECT_EQ(cap.Take(), "\x1b[2J\x1b[H\x1b[0;1;33;44m\u00E4\x1b[0;31;40m\a\x1b[0m");
}

}  // namespace
