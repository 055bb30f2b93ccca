// -h, --help and --version of kivocfg, answered before the terminal is touched.
#pragma once
#include <string>
#include <vector>

namespace editor {

// Fills *text and returns true when the arguments asked for help or the version.
bool HelpOrVersionText(const std::vector<std::string>& args, std::string* text);

}  // namespace editor
