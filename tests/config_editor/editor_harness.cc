/*
 * Plays a scripted user to the configuration editor and checks what it shows and saves. A test
 * queues keys, snaps and actions in one list, and ReadKey plays them back in that order as the
 * editor asks for keys. Scoped helpers change the current directory and the environment of the
 * whole process and put them back at the end of their scope. The remaining helpers write and read
 * kivo.cfg and compare text and colours on a screen kept in memory.
 */
#include "tests/config_editor/editor_harness.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace editor_test {

ProbeKeyboard& ProbeKeyboard::Char(uint8_t ch) {
  steps_.push_back(Step{Step::kKey, platform::Key{ch, 0}, nullptr});
  return *this;
}

ProbeKeyboard& ProbeKeyboard::Text(std::string_view text) {
  for (char c : text) Char(static_cast<uint8_t>(c));
  return *this;
}

ProbeKeyboard& ProbeKeyboard::Extended(uint8_t scan) {
  // An extended key has character 0 and its scan code in the second place, the reverse of what
  // Char queues.
  steps_.push_back(Step{Step::kKey, platform::Key{0, scan}, nullptr});
  return *this;
}

ProbeKeyboard& ProbeKeyboard::Down(int times) {
  for (int i = 0; i < times; ++i) Extended(platform::kScanDown);
  return *this;
}

ProbeKeyboard& ProbeKeyboard::Right(int times) {
  for (int i = 0; i < times; ++i) Extended(platform::kScanRight);
  return *this;
}

ProbeKeyboard& ProbeKeyboard::Enter(int times) {
  for (int i = 0; i < times; ++i) Char(platform::kKeyEnter);
  return *this;
}

ProbeKeyboard& ProbeKeyboard::Esc(int times) {
  for (int i = 0; i < times; ++i) Char(platform::kKeyEscape);
  return *this;
}

ProbeKeyboard& ProbeKeyboard::Snap() {
  steps_.push_back(Step{Step::kSnap, platform::Key{}, nullptr});
  return *this;
}

ProbeKeyboard& ProbeKeyboard::Do(std::function<void()> action) {
  steps_.push_back(Step{Step::kAction, platform::Key{}, std::move(action)});
  return *this;
}

// Snaps and actions run only when the next key is asked for, so they see the state after the key
// before them was handled. Those queued after the last key run on the call that finds the script
// empty.
platform::Key ProbeKeyboard::ReadKey(bool* ok) {
  while (!steps_.empty()) {
    // The step leaves the queue before it runs, so an action may queue further steps itself.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    switch (step.kind) {
      case Step::kSnap:
        snaps_.push_back(screen_);
        break;
      case Step::kAction:
        step.action();
        break;
      case Step::kKey:
        ++keys_read_;
        *ok = true;
        return step.key;
    }
  }
  *ok = false;
  // With the script used up, the caller gets Esc with ok false, and keys_read_ does not count it.
  return platform::Key{platform::kKeyEscape, 0};
}

ScopedCurrentDir::ScopedCurrentDir(const std::string& dir) {
  std::vector<char> buf(4096);
  // If this fails, previous_ stays empty and the destructor does not try to go back.
  if (getcwd(buf.data(), buf.size()) != nullptr) previous_ = buf.data();
  if (chdir(dir.c_str()) != 0) ADD_FAILURE() << "chdir " << dir;
}

ScopedCurrentDir::~ScopedCurrentDir() {
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) ADD_FAILURE() << "chdir back";
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    had_ = true;
    // The text is copied now, because the pointer from getenv may not survive the setenv below.
    old_ = old;
  }
  // Null takes the variable away for the scope, while an empty string sets it to empty.
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  // had_ tells a variable that was set but empty from one that was not set, which must be removed
  // again.
  if (had_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

stats::ConfigRecord SampleRecord() {
  stats::ConfigRecord r = stats::ConfigRecord::Defaults();
  r.SetText(stats::kFdSystemDir, "/var/lib/fd");
  r.SetText(stats::kSystemName, "Northern Lights BBS");
  r.SetText(stats::kSysopName, "Sam Sysop");
  r.SetText(stats::kLocation, "Kiruna");
  return r;
}

void EditorTest::WriteConfig(const stats::ConfigRecord& record) {
  kivo_test::WriteBytes(Path("kivo.cfg"),
                        std::vector<uint8_t>(record.bytes(), record.bytes() + stats::kConfigRecordSize));
}

stats::ConfigRecord EditorTest::SavedConfig() {
  stats::ConfigRecord r;
  const std::vector<uint8_t> bytes = kivo_test::ReadBytes(Path("kivo.cfg"));
  EXPECT_GE(bytes.size(), stats::kConfigRecordSize);
  // The check above does not stop the test, so a short file is not copied, which would read past
  // its end. In a longer file only the first record counts.
  if (bytes.size() >= stats::kConfigRecordSize) {
    std::copy(bytes.begin(), bytes.begin() + stats::kConfigRecordSize, r.mutable_bytes());
  }
  return r;
}

::testing::AssertionResult TextIs(const platform::MemoryScreen& screen, int column, int row,
                                  std::string_view text, uint8_t attr) {
  // The text is compared before the attributes, so a misplaced text is reported as such and not as
  // a wrong colour.
  const std::string shown = screen.TextAt(column, row, static_cast<int>(text.size()));
  if (shown != text) {
    return ::testing::AssertionFailure() << "at column " << column << " row " << row << ": \""
                                         << shown << "\" instead of \"" << text << "\"";
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    if (screen.AttrAt(c, row) != attr) {
      return ::testing::AssertionFailure()
             << "at column " << c << " row " << row << ": attribute 0x" << std::hex
             << int(screen.AttrAt(c, row)) << " instead of 0x" << int(attr) << " (text \"" << text
             << "\")";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult HelpIs(const platform::MemoryScreen& screen, std::string_view text) {
  std::string line(text);
  // Blanks up to column 80 make the rest of a longer, older help line fail the check. A text over
  // 80 would be cut.
  line.resize(80, ' ');
  return TextIs(screen, 1, 25, line, Attr(7));
}

}  // namespace editor_test
