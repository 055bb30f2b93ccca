// Where kivo writes: its screen (standard output) and its run-time error line
// (standard error), each a LinePrinter that decorates only a terminal.
#pragma once
#include "platform/line_printer.h"

namespace stats {

class Console {
 public:
  explicit Console(int out_fd = 1, int err_fd = 2) : out_fd_(out_fd), out_(out_fd), err_(err_fd) {}

  platform::LinePrinter& out() { return out_; }
  platform::LinePrinter& err() { return err_; }
  // Places the cursor on a terminal; nothing when the screen is not decorated.
  void MoveCursor(int column, int row);

 private:
  int out_fd_;
  platform::LinePrinter out_;
  platform::LinePrinter err_;
};

}  // namespace stats
