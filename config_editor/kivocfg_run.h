// One run of kivocfg on a screen and a keyboard: kivo.cfg in the current
// directory is loaded (or first created), edited on the five pages, and
// written back whole when the user leaves.
#pragma once
#include <string_view>

#include "config_editor/run_outcome.h"
#include "platform/screen.h"
#include "stats/config_record.h"

namespace editor {

RunOutcome RunKivocfg(platform::Screen& screen, platform::Keyboard& keyboard);

// Leaving: the activity log is created empty when it does not exist, the
// screen is cleared, the whole record is written over record 0 of kivo.cfg
// and the closing note shown.
RunOutcome Leave(platform::Screen& screen, const stats::ConfigRecord& record);

constexpr std::string_view kClosingNote[2] = {
    "kivocfg: the configuration is saved in kivo.cfg.",
    "kivo and kivopost take it up on their next run.",
};

}  // namespace editor
