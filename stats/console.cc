/*
 * Passes cursor moves on to the platform only for a decorated screen.
 */
#include "stats/console.h"

#include "platform/terminal_cursor.h"

namespace stats {

void Console::MoveCursor(int column, int row) {
  if (out_.decorated()) platform::MoveTerminalCursor(out_fd_, column, row);
}

}  // namespace stats
