// kivocfg: the full-screen editor of kivo.cfg in the current directory.
#include <string>
#include <vector>

#include "config_editor/help_text.h"
#include "config_editor/kivocfg_run.h"
#include "platform/curses_terminal.h"
#include "platform/line_printer.h"

// Answers help and version first, then opens the terminal, which serves as both screen and
// keyboard, and runs the editor on it.
int main(int argc, char** argv) {
  std::string help;
  if (editor::HelpOrVersionText(std::vector<std::string>(argv + 1, argv + argc), &help)) {
    platform::LinePrinter(1).Write(help);
    return 0;
  }
  platform::CursesTerminal terminal;
  std::string why;
  if (!terminal.Open(&why)) {
    platform::LinePrinter err(2);
    err.WriteLine(why);
    return 1;
  }
  const editor::RunOutcome outcome = editor::RunKivocfg(terminal, terminal);
  // Closed before printing, so that the outcome does not go out while the terminal is still in
  // full-screen use.
  terminal.Close();
  editor::PrintOutcome(outcome);
  return outcome.exit_code;
}
