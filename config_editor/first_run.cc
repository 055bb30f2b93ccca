/*
 * Asks whether to create the configuration, builds a record from the defaults and the mailer's
 * setup, and writes it to a new file. RunFirstRun takes the prompt, the environment and the setup
 * file in that order, so the file is not created until all input has been read.
 */
#include "config_editor/first_run.h"

#include <string>

#include "config_editor/colors.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace editor {

stats::ConfigRecord NewConfigRecord(const stats::FdSetupRecord& setup) {
  stats::ConfigRecord record = stats::ConfigRecord::Defaults();
  // SetText keeps the first 30 characters.
  record.SetText(stats::kFdSystemDir, stats::UpToFirstZero(setup.systemDir));
  record.SetText(stats::kSysopName, stats::UpToFirstZero(setup.sysopName));
  record.SetText(stats::kSystemName, stats::UpToFirstZero(setup.systemName));
  record.SetText(stats::kLocation, stats::UpToFirstZero(setup.location));
  return record;
}

platform::IoStatus CreateConfigFile(std::string_view path, const stats::ConfigRecord& record) {
  platform::File file;
  // Returning here skips the removal below, so a file that already existed is not deleted.
  if (auto s = file.CreateExclusive(path); !s.ok()) return s;
  platform::IoStatus s = file.Write(record.bytes(), stats::kConfigRecordSize);
  // A failed Close counts as a failed write and also removes the new file.
  if (s.ok()) s = file.Close();
  if (!s.ok()) {
    // The name is copied before the file is closed; when it is empty, the path passed in is used
    // instead.
    const std::string created = file.path();
    file.Close();
    platform::DeleteFile(created.empty() ? std::string(path) : created);
  }
  return s;
}

RunOutcome RunFirstRun(platform::Screen& screen, platform::Keyboard& keyboard, bool* created) {
  *created = false;
  screen.Clear(On(kLightGrey));
  screen.PutText(1, 1, kNotFoundPrompt, kPromptAttr);
  screen.SetCursor(1, 2);
  screen.Beep();
  screen.Refresh();

  bool ok = true;
  const platform::Key key = keyboard.ReadKey(&ok);
  // Lost input counts as a refusal and ends with an empty outcome.
  if (!ok || (key.ch != 'y' && key.ch != 'Y')) return RunOutcome{};

  std::string fd;
  // An FD that is set but empty is treated like a missing one.
  if (!platform::GetEnvironment("FD", &fd) || fd.empty()) {
    screen.Clear(On(kLightGrey));
    RunOutcome o;
    for (int i = 0; i < 3; ++i) {
      screen.PutText(1, 1 + i, kNoFdLines[i], kPromptAttr);
      o.lines.push_back(NoteLine{std::string(kNoFdLines[i]), kLightRed});
    }
    screen.Refresh();
    return o;
  }

  const std::string setup_path = platform::WithSeparator(fd) + stats::kFdSetupFileName;
  stats::FdSetupRecord setup;
  if (auto s = stats::ReadFdSetupRecord(setup_path, &setup); !s.ok()) {
    return RuntimeError(s.code(), setup_path);
  }
  if (auto s = CreateConfigFile(stats::kConfigFileName, NewConfigRecord(setup)); !s.ok()) {
    return RuntimeError(s.code(), stats::kConfigFileName);
  }
  *created = true;
  return RunOutcome{};
}

}  // namespace editor
