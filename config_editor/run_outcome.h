// How a run of kivocfg ended: its exit code and the lines that must stay
// readable after the full-screen terminal is given back (the closing note, the
// first-run messages, a run-time error report).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

struct NoteLine {
  std::string text;
  int color;          // text-mode colour number
  bool error = false;  // goes to standard error
};

struct RunOutcome {
  int exit_code = 0;
  std::vector<NoteLine> lines;
};

// The one-line run-time error report for a failed file operation; the DOS
// error number is the exit code.
RunOutcome RuntimeError(uint16_t code, std::string_view file);

// Prints the lines on standard output and standard error, in their colours
// where those are a terminal.
void PrintOutcome(const RunOutcome& outcome);

}  // namespace editor
