// kivoread: "kivoread AREAID" lists the messages of an area (number, from, to,
// subject, date and time, attributes); "kivoread AREAID N" shows message N
// with its header and text; a range, --last and the searches list some of
// them; --check checks the area's files; "H<dir>/" and "E<root>/" list the
// boards of a base. It opens every area for reading only and never creates one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "reader/reader_output.h"
#include "reader/shown_text.h"

namespace reader {

// The exit codes.
constexpr int kExitDone = 0;
constexpr int kExitNotFound = 1;  // area or message not found, or the area not opened
constexpr int kExitUsage = 2;
constexpr int kExitDamaged = 3;   // damage found by --check, or damaged records met
constexpr int kExitOutput = 4;    // the output could not be written

inline constexpr const char kUsage[] = "Usage: kivoread AREAID [NUMBER]";
constexpr uint16_t kTextWidth = 79;

// Where the output goes: its width in columns (80 at least; the list uses one
// column less, so that no row reaches the terminal's margin) and the form
// its texts take.
struct ReaderSettings {
  int width = 80;
  OutputForm form = OutputForm::kCp437;
  // True when a pager may take the output (kivoread_main decides; --no-pager
  // turns it off).
  bool paging = false;
};

// Runs one command line. out gets the output lines in the form of settings,
// err the messages (code page 437 texts in the same form).
int RunReader(const std::vector<std::string>& args, const ReaderSettings& settings,
              const LineOut& out, const LineOut& err);

// The help text, the same as the manual page's.
std::string HelpText();

}  // namespace reader
