// kivocfg: the full-screen editor of kivo.cfg in the current directory.
#include "config_editor/kivocfg_run.h"
#include "platform/curses_terminal.h"
#include "platform/line_printer.h"

int main() {
  platform::CursesTerminal terminal;
  std::string why;
  if (!terminal.Open(&why)) {
    platform::LinePrinter err(2);
    err.WriteLine(why);
    return 1;
  }
  const editor::RunOutcome outcome = editor::RunKivocfg(terminal, terminal);
  terminal.Close();
  editor::PrintOutcome(outcome);
  return outcome.exit_code;
}
