// Leaving the editor: the log created when missing, the whole record written
// back over record 0, the closing note; and the failures on the way in and out.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/config_editor/editor_harness.h"

namespace editor_test {
namespace {

using kivo_test::PathExists;
using kivo_test::ReadBytes;

// A record as a file that has been used for a while holds it: old bytes in
// the rooms behind the values, counters and their texts, and bytes beyond the
// record that are not part of it.
std::vector<uint8_t> UsedFile() {
  stats::ConfigRecord r = SampleRecord();
  r.SetText(stats::kSystemName, "An old and very long name here");
  r.SetText(stats::kSystemName, "Short");  // the room keeps the rest
  r.set_lastUpdateDay(17);
  for (int k = 0; k < 20; ++k) r.SetCounterTextAt(k, std::to_string(k + 40000));
  r.mutable_bytes()[5589] = 0x34;
  r.mutable_bytes()[5590] = 0x12;
  std::vector<uint8_t> bytes(r.bytes(), r.bytes() + stats::kConfigRecordSize);
  for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<uint8_t>(0xA0 + i));
  return bytes;
}

using LeavingTest = EditorTest;

TEST_F(LeavingTest, TheWholeRecordGoesBackWithOnlyTheEditedFieldChanged) {
  const std::vector<uint8_t> before = UsedFile();
  kivo_test::WriteBytes(Path("kivo.cfg"), before);
  kivo_test::WriteString(Path("kivo.log"), "+  an old line\r\n");
  keys_.Right().Enter().Enter().Text("New").Enter().Esc().Esc();
  const editor::RunOutcome o = Run();
  EXPECT_EQ(o.exit_code, 0);
  std::vector<uint8_t> expected = before;
  expected[374] = 3;
  expected[375] = 'N';
  expected[376] = 'e';
  expected[377] = 'w';
  EXPECT_EQ(ReadBytes(Path("kivo.cfg")), expected);
  EXPECT_EQ(kivo_test::ReadString(Path("kivo.log")), "+  an old line\r\n");
}

TEST_F(LeavingTest, TheLogIsCreatedEmptyUnderItsConfiguredName) {
  stats::ConfigRecord r = SampleRecord();
  r.SetText(stats::kLogFileName, "logs/Daily.LOG");
  WriteConfig(r);
  kivo_test::MakeDir(Path("logs"));
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(kivo_test::ListDir(Path("logs")), std::vector<std::string>{"Daily.LOG"});
  EXPECT_EQ(ReadBytes(Path("logs/Daily.LOG")).size(), 0u);
  // One that exists in another case is the same file, left as it is.
  std::remove(Path("logs/Daily.LOG").c_str());
  kivo_test::WriteString(Path("logs/DAILY.log"), "kept");
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(kivo_test::ListDir(Path("logs")), std::vector<std::string>{"DAILY.log"});
  EXPECT_EQ(kivo_test::ReadString(Path("logs/DAILY.log")), "kept");
}

TEST_F(LeavingTest, ClosingNoteOnAClearedScreen) {
  WriteConfig(SampleRecord());
  const editor::RunOutcome o = Run();
  EXPECT_EQ(o.exit_code, 0);
  ASSERT_EQ(o.lines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(o.lines[i].error);
    EXPECT_EQ(o.lines[i].color, 9);
    EXPECT_TRUE(TextIs(screen_, 1, 1 + i, o.lines[i].text, Attr(9)));
  }
  EXPECT_FALSE(o.lines[0].text.empty());
  for (int row = 4; row <= 25; ++row) {
    EXPECT_TRUE(TextIs(screen_, 1, row, std::string(80, ' '), Attr(9))) << row;
  }
}

TEST_F(LeavingTest, TheNoteEndsWithWhatKivoPostWillRun) {
  struct Case {
    const char* name;
    const char* enabled;
    const char* line;
    const char* note;
  };
  const Case cases[] = {
      {"enabled", "YES", "kivo.txt /FSam_Sysop /TAll /SDaily_FD_statistics /AH001 /ZE /O /D ",
       "kivo /POST runs: kivopost kivo.txt /FSam_Sysop /TAll /SDaily_FD_statistics /AH001 /ZE /O /D "},
      {"enabled, never built", "YES", "",
       "kivo /POST runs kivopost without arguments: the posting line is empty."},
      {"off", "NO", "kivo.txt /FKIVO /AH001 ",
       "kivo /POST posts nothing while the daily posting is off; its line: kivopost kivo.txt /FKIVO /AH001 "},
      {"off, never built", "yes", "", "kivo /POST posts nothing: the daily posting is off."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stats::ConfigRecord r = SampleRecord();
    r.SetText(stats::kEnabled, c.enabled);
    r.SetText(stats::kPostCommandLine, c.line);
    WriteConfig(r);
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    const editor::RunOutcome o = editor::RunKivocfg(screen, keys);
    ASSERT_EQ(o.lines.size(), 3u);
    EXPECT_EQ(o.lines[2].text, c.note);
    EXPECT_EQ(screen.TextAt(1, 3, 80), (c.note + std::string(80, ' ')).substr(0, 80));
  }
  // The line shown is the one just built and saved.
  WriteConfig(SampleRecord());
  keys_.Right(2).Enter().Enter().Enter().Down().Enter().Text("Sam Sysop").Enter();
  const editor::RunOutcome o = Run();
  ASSERT_EQ(o.lines.size(), 3u);
  EXPECT_EQ(o.lines[2].text, "kivo /POST runs: kivopost " + SavedConfig().Text(stats::kPostCommandLine));
  EXPECT_EQ(SavedConfig().Text(stats::kPostCommandLine),
            "kivo.txt /FSam_Sysop /TAll /SDaily_FD_statistics /AH /ZE /O /D ");
  EXPECT_EQ(SavedConfig().Text(stats::kFromName), "Sam Sysop");
}

// Leaving when kivo.cfg or the log cannot be written: the screen names the
// error and asks; "R" tries again, "L" leaves without saving. The failure is a
// directory standing where the file is expected, so it can be taken away
// while the question waits.
class FailedSaveTest : public EditorTest {
 protected:
  void SetUp() override {
    WriteConfig(SampleRecord());
    before_ = ReadBytes(Path("kivo.cfg"));
    // Site info: the system name becomes "Changed".
    keys_.Right().Enter().Enter().Text("Changed").Enter().Esc();
  }
  // Puts a directory where kivo.cfg was, keeping the file aside.
  void BlockConfig() {
    ASSERT_EQ(std::rename(Path("kivo.cfg").c_str(), Path("kept.cfg").c_str()), 0);
    kivo_test::MakeDir(Path("kivo.cfg"));
  }
  void UnblockConfig() {
    ASSERT_EQ(::rmdir(Path("kivo.cfg").c_str()), 0);
    ASSERT_EQ(std::rename(Path("kept.cfg").c_str(), Path("kivo.cfg").c_str()), 0);
  }
  static std::string Padded(std::string_view text) {
    std::string t(text);
    t.resize(80, ' ');
    return t;
  }
  std::vector<uint8_t> before_;
};

TEST_F(FailedSaveTest, TryAgainSavesTheEdits) {
  keys_.Do([this] { BlockConfig(); }).Esc().Snap().Char('x').Esc().Snap();
  keys_.Char('r').Snap().Do([this] { UnblockConfig(); }).Char('R');
  const editor::RunOutcome o = Run();
  // The question, in light red and light blue on the cleared screen; other
  // keys (Escape too) leave it standing; "r" with the directory still there
  // asks again.
  for (size_t i = 0; i < 3; ++i) {
    const platform::MemoryScreen& s = keys_.snap(i);
    EXPECT_TRUE(TextIs(s, 1, 1, "kivocfg could not write kivo.cfg: error 5 (File access denied).", Attr(12)));
    EXPECT_TRUE(TextIs(s, 1, 2, Padded(editor::kTryAgainQuestion), Attr(9)));
    EXPECT_TRUE(TextIs(s, 1, 3, std::string(80, ' '), Attr(9)));
  }
  EXPECT_EQ(o.exit_code, 0);
  ASSERT_EQ(o.lines.size(), 3u);
  EXPECT_EQ(o.lines[0].text, editor::kClosingNote[0]);
  EXPECT_TRUE(TextIs(screen_, 1, 1, std::string(editor::kClosingNote[0]), Attr(9)));
  EXPECT_TRUE(TextIs(screen_, 1, 4, std::string(80, ' '), Attr(9)));
  EXPECT_EQ(SavedConfig().Text(stats::kSystemName), "Changed");
  EXPECT_FALSE(PathExists(Path("kept.cfg")));
}

TEST_F(FailedSaveTest, LeavingWithoutSavingNamesTheErrorAndKeepsTheFile) {
  keys_.Do([this] { BlockConfig(); }).Esc().Do([this] { UnblockConfig(); }).Char('l');
  const editor::RunOutcome o = Run();
  EXPECT_EQ(o.exit_code, 5);
  ASSERT_EQ(o.lines.size(), 2u);
  EXPECT_TRUE(o.lines[0].error);
  EXPECT_EQ(o.lines[0].text, "KIVOCFG: run-time error 5 (File access denied): kivo.cfg");
  EXPECT_TRUE(o.lines[1].error);
  EXPECT_EQ(o.lines[1].text, editor::kNotSavedNote);
  EXPECT_EQ(ReadBytes(Path("kivo.cfg")), before_);
  EXPECT_TRUE(TextIs(screen_, 1, 1, std::string(80, ' '), Attr(9)));
}

TEST_F(FailedSaveTest, ALogThatCannotBeCreatedAsksTooThenBothAreWritten) {
  stats::ConfigRecord r = SampleRecord();
  r.SetText(stats::kLogFileName, "no/such/dir/kivo.log");
  WriteConfig(r);
  before_ = ReadBytes(Path("kivo.cfg"));
  keys_.Esc().Snap().Do([this] {
    // Nothing is written while the question waits.
    EXPECT_EQ(ReadBytes(Path("kivo.cfg")), before_);
    kivo_test::MakeDir(Path("no"));
    kivo_test::MakeDir(Path("no/such"));
    kivo_test::MakeDir(Path("no/such/dir"));
  });
  keys_.Char('R');
  const editor::RunOutcome o = Run();
  EXPECT_EQ(keys_.snap(0).TextAt(1, 1, 80),
            Padded("kivocfg could not create the activity log no/such/dir/kivo.log: error 3 "
                   "(Path not found)."));
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_TRUE(PathExists(Path("no/such/dir/kivo.log")));
  EXPECT_EQ(SavedConfig().Text(stats::kSystemName), "Changed");
}

TEST_F(FailedSaveTest, ALogThatCannotBeCreatedLosesTheChangesWhenLeft) {
  stats::ConfigRecord r = SampleRecord();
  r.SetText(stats::kLogFileName, "no/such/dir/kivo.log");
  WriteConfig(r);
  before_ = ReadBytes(Path("kivo.cfg"));
  keys_.Esc().Char('L');
  const editor::RunOutcome o = Run();
  EXPECT_EQ(o.exit_code, 3);
  ASSERT_EQ(o.lines.size(), 2u);
  EXPECT_TRUE(o.lines[0].error);
  EXPECT_EQ(o.lines[0].text, "KIVOCFG: run-time error 3 (Path not found): no/such/dir/kivo.log");
  EXPECT_EQ(ReadBytes(Path("kivo.cfg")), before_);
}

TEST_F(FailedSaveTest, NoMoreKeysAtTheQuestionLeavesWithoutSaving) {
  keys_.Do([this] { std::remove(Path("kivo.cfg").c_str()); }).Esc();
  const editor::RunOutcome o = Run();
  EXPECT_EQ(o.exit_code, 2);
  ASSERT_EQ(o.lines.size(), 2u);
  EXPECT_EQ(o.lines[0].text, "KIVOCFG: run-time error 2 (File not found): kivo.cfg");
  EXPECT_FALSE(PathExists(Path("kivo.cfg")));  // never made anew
}

TEST_F(LeavingTest, AShortConfigFileIsARunTimeErrorAndStaysAsItIs) {
  const stats::ConfigRecord record = SampleRecord();
  for (size_t size : {size_t{0}, size_t{31}, size_t{9212}}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> bytes(record.bytes(), record.bytes() + size);
    kivo_test::WriteBytes(Path("kivo.cfg"), bytes);
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    keys.Snap();
    const editor::RunOutcome o = editor::RunKivocfg(screen, keys);
    EXPECT_EQ(o.exit_code, 100);
    ASSERT_EQ(o.lines.size(), 1u);
    EXPECT_EQ(o.lines[0].text, "KIVOCFG: run-time error 100 (Disk read error): kivo.cfg");
    EXPECT_EQ(keys.keys_read(), 0u);
    EXPECT_TRUE(keys.snaps().empty());
    EXPECT_EQ(ReadBytes(Path("kivo.cfg")), bytes);
    EXPECT_FALSE(PathExists(Path("kivo.log")));
  }
}

TEST_F(LeavingTest, StoredBytesAbove127AreShownAndKept) {
  stats::ConfigRecord r = SampleRecord();
  r.SetText(stats::kSystemName, "\x8E\x99\xE1 \xB0\xDB\xFF");
  r.SetText(stats::kSubject, std::string("\x80\x81\x82\xFE", 4));
  r.mutable_bytes()[5885] = 200;  // enabled: a length past its text
  WriteConfig(r);
  const std::vector<uint8_t> before = ReadBytes(Path("kivo.cfg"));
  keys_.Right().Enter().Snap().Esc().Right().Enter().Enter().Snap();
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_TRUE(TextIs(keys_.snap(0), 30, 5, "\x8E\x99\xE1 \xB0\xDB\xFF", Attr(3)));
  EXPECT_EQ(keys_.snap(1).TextAt(30, 7, 4), std::string("\x80\x81\x82\xFE", 4));
  // A value that is not "YES" counts as no: greyed out, and the cursor held.
  EXPECT_EQ(keys_.snap(1).AttrAt(30, 7), Attr(8));
  EXPECT_EQ(ReadBytes(Path("kivo.cfg")), before);
}

}  // namespace
}  // namespace editor_test
