// Driving the editor in memory: a temporary current directory holding
// kivo.cfg, the in-memory screen, and a key script that can also take a copy of
// the screen (or do something) at any point of the run.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "config_editor/kivocfg_run.h"
#include "platform/screen.h"
#include "stats/config_record.h"
#include "tests/support/temp_dir.h"

namespace editor_test {

// Keys, screen copies and actions in the order the run meets them. When the
// script runs out the keyboard reports that no key can come any more, and the
// editor leaves as on Escape.
class ProbeKeyboard : public platform::Keyboard {
 public:
  explicit ProbeKeyboard(const platform::MemoryScreen& screen) : screen_(screen) {}

  ProbeKeyboard& Char(uint8_t ch);
  ProbeKeyboard& Text(std::string_view text);
  ProbeKeyboard& Extended(uint8_t scan);
  ProbeKeyboard& Up() { return Extended(platform::kScanUp); }
  ProbeKeyboard& Down(int times = 1);
  ProbeKeyboard& Left() { return Extended(platform::kScanLeft); }
  ProbeKeyboard& Right(int times = 1);
  ProbeKeyboard& Enter(int times = 1);
  ProbeKeyboard& Esc(int times = 1);
  // The screen as it stands when the editor next waits for a key.
  ProbeKeyboard& Snap();
  ProbeKeyboard& Do(std::function<void()> action);

  platform::Key ReadKey(bool* ok) override;

  const std::vector<platform::MemoryScreen>& snaps() const { return snaps_; }
  const platform::MemoryScreen& snap(size_t i) const { return snaps_.at(i); }
  const platform::MemoryScreen& last_snap() const { return snaps_.back(); }
  size_t keys_read() const { return keys_read_; }

 private:
  struct Step {
    enum Kind { kKey, kSnap, kAction } kind;
    platform::Key key;
    std::function<void()> action;
  };
  const platform::MemoryScreen& screen_;
  std::deque<Step> steps_;
  std::vector<platform::MemoryScreen> snaps_;
  size_t keys_read_ = 0;
};

// Changes the current directory for the life of the object.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::string& dir);
  ~ScopedCurrentDir();

 private:
  std::string previous_;
};

// Sets (or, with unset, removes) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// A kivo.cfg as a first run makes it, with site texts filled in.
stats::ConfigRecord SampleRecord();

// A test in a fresh current directory.
class EditorTest : public ::testing::Test {
 protected:
  EditorTest() : cwd_(dir_.path()), keys_(screen_) {}

  std::string Path(const std::string& name) const { return dir_.Sub(name); }
  void WriteConfig(const stats::ConfigRecord& record);
  stats::ConfigRecord SavedConfig();
  editor::RunOutcome Run() { return editor::RunKivocfg(screen_, keys_); }

  kivo_test::TempDir dir_;
  ScopedCurrentDir cwd_;
  platform::MemoryScreen screen_;
  ProbeKeyboard keys_;
};

// Checks that text stands at (column, row) and every cell of it in attr.
::testing::AssertionResult TextIs(const platform::MemoryScreen& screen, int column, int row,
                                  std::string_view text, uint8_t attr);
// The help line: text padded with blanks to 80, light grey on black.
::testing::AssertionResult HelpIs(const platform::MemoryScreen& screen, std::string_view text);

inline uint8_t Attr(int fg, int bg = 0) { return platform::MakeAttr(fg, bg); }

}  // namespace editor_test
