/*
 * Builds the report of a failed file operation and prints a run's closing lines, each on the
 * stream its error mark selects.
 */
#include "config_editor/run_outcome.h"

#include "config_editor/colors.h"
#include "platform/line_printer.h"
#include "stats/runtime_error.h"

namespace editor {

RunOutcome RuntimeError(uint16_t code, std::string_view file) {
  RunOutcome o;
  o.exit_code = code;
  o.lines.push_back(NoteLine{stats::RuntimeErrorLine("KIVOCFG", code, file), kLightGrey, true});
  return o;
}

void PrintOutcome(const RunOutcome& outcome) {
  platform::LinePrinter out(1);
  platform::LinePrinter err(2);
  for (const NoteLine& line : outcome.lines) {
    platform::LinePrinter& p = line.error ? err : out;
    p.SetColor(line.color);
    p.Write(line.text);
    // The colour is reset before the line break, so it does not run on into the next line.
    p.ResetColor();
    p.Write("\n");
  }
  out.Flush();
  err.Flush();
}

}  // namespace editor
