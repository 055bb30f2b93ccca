// One run of kivocfg on a screen and a keyboard: kivo.cfg in the current
// directory is loaded (or first created), edited on the five pages, and
// written back whole when the user leaves.
#pragma once
#include <string>
#include <string_view>

#include "config_editor/run_outcome.h"
#include "platform/screen.h"
#include "stats/config_record.h"

namespace editor {

RunOutcome RunKivocfg(platform::Screen& screen, platform::Keyboard& keyboard);

// Leaving: the activity log is created empty when it does not exist, the
// screen is cleared, the whole record is written over record 0 of kivo.cfg
// and the closing note shown, ending with the posting line kivo /POST runs.
//
// When the log cannot be created or kivo.cfg cannot be written, the edits are
// still held: the screen names the error and asks whether to try again ("R")
// or to leave without saving ("L"); other keys are not taken. Trying again
// does both steps anew. Leaving without saving, or a keyboard that can give no
// more keys, ends with the run-time error report and the error's number as
// exit code.
RunOutcome Leave(platform::Screen& screen, platform::Keyboard& keyboard,
                 const stats::ConfigRecord& record);

constexpr std::string_view kClosingNote[2] = {
    "kivocfg: the configuration is saved in kivo.cfg.",
    "kivo and kivopost take it up on their next run.",
};

// The closing note's last line: what kivo /POST does with the stored
// postCommandLine ("kivo /POST runs: kivopost kivo.txt /FKIVO ...").
std::string PostingLineNote(const stats::ConfigRecord& record);

// The question asked when leaving failed: the error, then the two choices.
std::string SaveFailedText(uint16_t code, std::string_view file, bool is_log);
constexpr std::string_view kTryAgainQuestion =
    "Press \"R\" to try again, or \"L\" to leave without saving the changes.";
constexpr std::string_view kNotSavedNote = "kivocfg: the changes were not saved.";

}  // namespace editor
