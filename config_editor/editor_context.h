// What every page of the editor works on: the screen, the keyboard and the
// record held in memory for the whole run.
#pragma once
#include "platform/screen.h"
#include "stats/config_record.h"

namespace editor {

struct EditorContext {
  platform::Screen& screen;
  platform::Keyboard& keyboard;
  stats::ConfigRecord& record;
};

// How a page was left.
enum class PageExit {
  kEscape,     // Escape: back to the level above
  kInputLost,  // no key can come any more: the editor leaves as on Escape
};

}  // namespace editor
