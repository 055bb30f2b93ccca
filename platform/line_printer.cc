#include "platform/line_printer.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/cp437.h"

namespace platform {
namespace {

// Text-mode colour numbers to ANSI: the PC order is blue-green-red, ANSI's is
// red-green-blue; 8..15 are the bright forms.
int AnsiColor(int pc) {
  static const int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[pc & 7];
}

}  // namespace

LinePrinter::LinePrinter(int fd) : fd_(fd) {
  const char* no_color = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  decorated_ = ::isatty(fd) == 1 && (no_color == nullptr || *no_color == '\0') &&
               !(term && std::string(term) == "dumb");
}

void LinePrinter::Raw(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere to report a failing screen
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void LinePrinter::SetColor(int foreground, int background) {
  if (!decorated_) return;
  std::string seq = "\x1b[0;";
  if (foreground & 8) seq += "1;";
  seq += std::to_string(30 + AnsiColor(foreground)) + ";" + std::to_string(40 + AnsiColor(background)) + "m";
  Raw(seq);
}

void LinePrinter::ResetColor() {
  if (decorated_) Raw("\x1b[0m");
}

void LinePrinter::ClearScreen() {
  if (decorated_) Raw("\x1b[2J\x1b[H");
}

void LinePrinter::Write(std::string_view text) {
  if (decorated_) Raw(Cp437TextToUtf8(text));
  else Raw(text);
}

// The line and its end in one write: kivopost prints one line per message.
void LinePrinter::WriteLine(std::string_view text) {
  std::string line = decorated_ ? Cp437TextToUtf8(text) : std::string(text);
  line += '\n';
  Raw(line);
}

void LinePrinter::WriteUtf8Line(std::string_view text) {
  std::string line(text);
  line += '\n';
  Raw(line);
}

void LinePrinter::Bell() {
  if (decorated_) Raw("\a");
}

void LinePrinter::Pause(unsigned ms) {
  if (decorated_) SleepMilliseconds(ms);
}

void LinePrinter::Flush() {}

}  // namespace platform
