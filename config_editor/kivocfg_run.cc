/*
 * Loads the record, hands it to the menu bar for editing and stores it once the menu bar returns.
 * The pages change the one record held by RunKivocfg, through EditorContext, so edits reach the
 * disk only in Leave. Leave makes sure the log exists before it writes the configuration, and
 * repeats both steps for as long as they fail and the user asks for another try. Results come back
 * as a RunOutcome, which carries the lines to print and the exit code.
 */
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
  // Exclusive creation fails, and does not empty the log, if one has appeared since the Open
  // above.
  if (s = log.CreateExclusive(name); !s.ok()) return s;
  return log.Close();
}

void ClearForNote(platform::Screen& screen) {
  screen.Clear(kClosingAttr);
  screen.SetCursor(1, 1);
  screen.Refresh();
}

// Shows the failure and waits for "R" (true: try again) or "L" (false: leave
// without saving). A keyboard that can give no more keys leaves.
bool AskToTryAgain(platform::Screen& screen, platform::Keyboard& keyboard,
                   const std::string& failure) {
  ClearForNote(screen);
  screen.PutText(1, 1, failure, kPromptAttr);
  screen.PutText(1, 2, kTryAgainQuestion, kClosingAttr);
  screen.SetCursor(1, 3);
  for (;;) {
    screen.Refresh();
    bool ok = true;
    const platform::Key key = keyboard.ReadKey(&ok);
    if (!ok) return false;
    if (key.ch == 'R' || key.ch == 'r') return true;
    if (key.ch == 'L' || key.ch == 'l') return false;
  }
}

}  // namespace

std::string PostingLineNote(const stats::ConfigRecord& record) {
  const std::string line = record.Text(stats::kPostCommandLine);
  // With the posting off, a stored line is still quoted, so the user can see that it has been
  // kept.
  if (!record.IsYes(stats::kEnabled)) {
    if (line.empty()) return "kivo /POST posts nothing: the daily posting is off.";
    return "kivo /POST posts nothing while the daily posting is off; its line: kivopost " + line;
  }
  if (line.empty()) return "kivo /POST runs kivopost without arguments: the posting line is empty.";
  return "kivo /POST runs: kivopost " + line;
}

std::string SaveFailedText(uint16_t code, std::string_view file, bool is_log) {
  // Code 5 on kivo.cfg starts "kivocfg could not write kivo.cfg: error 5 (", followed by the text
  // DosErrorText gives for 5.
  std::string text = is_log ? "kivocfg could not create the activity log " : "kivocfg could not write ";
  text += file;
  text += ": error ";
  text += std::to_string(code);
  text += " (";
  text += platform::DosErrorText(code);
  text += ").";
  return text;
}

RunOutcome Leave(platform::Screen& screen, platform::Keyboard& keyboard,
                 const stats::ConfigRecord& record) {
  const std::string log_name = record.Text(stats::kLogFileName);
  bool asked = false;
  for (;;) {
    platform::IoStatus s = EnsureLogFile(log_name);
    // Fixed before s is used again for the store, so that the message and the report name the file
    // that really failed.
    const bool is_log = !s.ok();
    if (s.ok()) {
      ClearForNote(screen);
      s = stats::StoreConfigRecord(stats::kConfigFileName, record);
    }
    if (s.ok()) break;
    const std::string file = is_log ? log_name : std::string(stats::kConfigFileName);
    asked = true;
    if (!AskToTryAgain(screen, keyboard, SaveFailedText(s.code(), file, is_log))) {
      ClearForNote(screen);
      RunOutcome o = RuntimeError(s.code(), file);
      o.lines.push_back(NoteLine{std::string(kNotSavedNote), kLightGrey, true});
      return o;
    }
  }
  if (asked) ClearForNote(screen);
  RunOutcome o;
  std::string lines[3] = {std::string(kClosingNote[0]), std::string(kClosingNote[1]),
                          PostingLineNote(record)};
  for (int i = 0; i < 3; ++i) {
    screen.PutText(1, 1 + i, lines[i], kClosingAttr);
    // The outcome keeps a copy of each line because the caller prints it after the terminal is
    // closed.
    o.lines.push_back(NoteLine{lines[i], kLightBlue});
  }
  screen.SetCursor(1, 4);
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
    // The first run has closed the file it made, so it is opened again here and then loaded the
    // same way as one that was there before.
    if (s = file.Open(stats::kConfigFileName); !s.ok()) {
      return RuntimeError(s.code(), stats::kConfigFileName);
    }
  }
  stats::ConfigRecord record;
  if (s = file.Load(&record); !s.ok()) return RuntimeError(s.code(), stats::kConfigFileName);
  // Closed before editing starts, so the file is not held open during the session; Leave later
  // stores the record by file name.
  if (s = file.Close(); !s.ok()) return RuntimeError(s.code(), stats::kConfigFileName);

  EditorContext context{screen, keyboard, record};
  // Run returns in the same way for Escape and for lost input, so Leave tries to save in both
  // cases.
  MenuBar(context).Run();
  return Leave(screen, keyboard, record);
}

}  // namespace editor
