// Cursor positioning for line output that LinePrinter decorates (a terminal):
// the few places where kivo writes at a given column and row of the screen.
//
// Contract: call only for output whose LinePrinter reports decorated(); the
// position is sent as an ANSI sequence straight to fd, in order with what the
// LinePrinter on the same fd has written (LinePrinter does not buffer).
#pragma once

namespace platform {

// Moves the cursor of the terminal on fd to column and row, counted from 1 as
// on the PC screen.
void MoveTerminalCursor(int fd, int column, int row);

}  // namespace platform
