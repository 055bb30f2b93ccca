/*
 * Sends one cursor-position escape sequence to a descriptor, carrying on after short or
 * interrupted writes.
 */
#include "platform/terminal_cursor.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace platform {

void MoveTerminalCursor(int fd, int column, int row) {
  if (column < 1) column = 1;
  if (row < 1) row = 1;
  // The row comes first in the sequence: column 10, row 5 gives ESC[5;10H.
  std::string seq = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  std::string_view rest = seq;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere to report a failing screen
    }
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace platform
