#include "config_editor/kivocfg_run.h"

#include <string>

#include "config_editor/colors.h"
#include "config_editor/editor_context.h"
#include "config_editor/first_run.h"
#include "config_editor/menu_bar.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace editor {
namespace {

// The activity log that kivo insists on: created empty when missing. A log
// that exists but cannot be read is left alone and reported, never emptied.
platform::IoStatus EnsureLogFile(const std::string& name) {
  platform::File log;
  platform::IoStatus s = log.Open(name, platform::kOpenRead);
  if (s.ok()) return log.Close();
  if (s.code() != platform::kDosFileNotFound) return s;
  if (s = log.CreateExclusive(name); !s.ok()) return s;
  return log.Close();
}

}  // namespace

RunOutcome Leave(platform::Screen& screen, const stats::ConfigRecord& record) {
  const std::string log_name = record.Text(stats::kLogFileName);
  if (auto s = EnsureLogFile(log_name); !s.ok()) return RuntimeError(s.code(), log_name);

  screen.Clear(kClosingAttr);
  screen.SetCursor(1, 1);
  screen.Refresh();
  if (auto s = stats::StoreConfigRecord(stats::kConfigFileName, record); !s.ok()) {
    return RuntimeError(s.code(), stats::kConfigFileName);
  }
  RunOutcome o;
  for (int i = 0; i < 2; ++i) {
    screen.PutText(1, 1 + i, kClosingNote[i], kClosingAttr);
    o.lines.push_back(NoteLine{std::string(kClosingNote[i]), kLightBlue});
  }
  screen.SetCursor(1, 3);
  screen.Refresh();
  return o;
}

RunOutcome RunKivocfg(platform::Screen& screen, platform::Keyboard& keyboard) {
  stats::ConfigFile file;
  platform::IoStatus s = file.Open(stats::kConfigFileName);
  if (!s.ok()) {
    // Only a missing file is a first run; one that is there but cannot be
    // opened is reported as it is, and never replaced.
    if (s.code() != platform::kDosFileNotFound) {
      return RuntimeError(s.code(), stats::kConfigFileName);
    }
    bool created = false;
    RunOutcome first = RunFirstRun(screen, keyboard, &created);
    if (!created) return first;
    if (s = file.Open(stats::kConfigFileName); !s.ok()) {
      return RuntimeError(s.code(), stats::kConfigFileName);
    }
  }
  stats::ConfigRecord record;
  if (s = file.Load(&record); !s.ok()) return RuntimeError(s.code(), stats::kConfigFileName);
  if (s = file.Close(); !s.ok()) return RuntimeError(s.code(), stats::kConfigFileName);

  EditorContext context{screen, keyboard, record};
  MenuBar(context).Run();
  return Leave(screen, record);
}

}  // namespace editor
