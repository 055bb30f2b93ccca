/*
 * Answers the help and version switches by looking at the first argument alone; later arguments
 * have no effect.
 */
#include "config_editor/help_text.h"

namespace editor {

bool HelpOrVersionText(const std::vector<std::string>& args, std::string* text) {
  if (args.empty()) return false;
  if (args[0] == "--version") {
    *text = "kivocfg 1.0b\n";
    return true;
  }
  // Other first arguments give false and leave *text as it was, so the editor starts as usual.
  if (args[0] != "-h" && args[0] != "--help") return false;
  *text =
      "Usage: kivocfg\n"
      "The full-screen editor of kivo.cfg in the current directory (a terminal of at\n"
      "least 80 x 25). Without kivo.cfg it offers to create one from the mailer's\n"
      "setup.fd in the directory named by FD. Cursor keys move, Enter edits, Escape\n"
      "leaves and saves.\n";
  return true;
}

}  // namespace editor
