// The first start without kivo.cfg: the prompt, the answers, FD, setup.fd and
// the new file.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config_editor/first_run.h"
#include "stats/fd_setup_record.h"
#include "tests/config_editor/editor_harness.h"

namespace editor_test {
namespace {

using kivo_test::ListDir;
using kivo_test::PathExists;

// A setup.fd record 0 with the four fields at their offsets, each field's
// bytes given whole (shorter ones filled up with zero bytes).
std::vector<uint8_t> SetupFile(const std::string& dir, const std::string& sysop,
                               const std::string& system, const std::string& location,
                               size_t size = 14699) {
  // Starting from zeros gives each shorter text its terminating zero byte; a text as wide as its
  // field gets none.
  std::vector<uint8_t> b(size, 0);
  auto put = [&b](size_t offset, size_t width, const std::string& text) {
    // Stops at the field's width and skips bytes beyond the buffer, so the same function can build
    // files that are too short, even one of size 0.
    for (size_t i = 0; i < width && i < text.size(); ++i) {
      if (offset + i < b.size()) b[offset + i] = static_cast<uint8_t>(text[i]);
    }
  };
  put(9406, 71, dir);
  put(10069, 37, sysop);
  put(11287, 50, system);
  // The location follows the system name directly, 11287 + 50 = 11337, so reading past a full
  // system name would run into it.
  put(11337, 40, location);
  return b;
}

// The bytes of a new kivo.cfg written out from the creation values, field by
// field at their offsets; every other byte 0.
std::vector<uint8_t> ExpectedNewFile(const std::string& dir, const std::string& sysop,
                                     const std::string& system, const std::string& location) {
  // Texts here carry a length byte in front instead of a zero behind: "kivo.log" at 31 gives b[31]
  // = 8 and its characters at 32 to 39. The text fields begin 31 bytes apart at the start of the
  // record, leaving 30 characters each, and the helper does not cut, so callers must pass texts
  // already shortened.
  std::vector<uint8_t> b(9213, 0);
  auto text = [&b](size_t offset, const std::string& value) {
    b[offset] = static_cast<uint8_t>(value.size());
    std::memcpy(b.data() + offset + 1, value.data(), value.size());
  };
  text(0, dir);
  text(31, "kivo.log");
  text(62, "kivo.ctl");
  text(93, "weekly.ctl");
  text(124, "monthly.ctl");
  text(155, "kivo.txt");
  text(186, "weekly.txt");
  text(217, "monthly.txt");
  text(248, "YES");
  text(279, "NONE");
  text(310, "ENGLISH");
  // A plain number, not a text with a length byte.
  b[372] = 7;
  text(374, system);
  text(405, sysop);
  text(436, location);
  text(5885, "NO");
  text(6141, "KIVO");
  text(6397, "All");
  text(6653, "Daily FD statistics");
  text(6909, "kivo.txt");
  text(7165, "Hudson");
  text(7421, "Echomail");
  text(7677, "NO");
  text(7933, "NO");
  text(8189, "NO");
  return b;
}

// FD is removed for the whole test, so a value in the developer's environment cannot leak in.
// Tests that need it set a ScopedEnv of their own, which ends first and puts the unset state back.
// The fd directory exists from the start but holds no setup.fd until WriteSetup is called.
class FirstRunTest : public EditorTest {
 protected:
  FirstRunTest() : fd_env_("FD", nullptr) {
    kivo_test::MakeDir(Path("fd"));
  }
  void WriteSetup(const std::vector<uint8_t>& bytes) {
    kivo_test::WriteBytes(Path("fd/setup.fd"), bytes);
  }
  ScopedEnv fd_env_;
};

TEST_F(FirstRunTest, PromptInLightRedWithTheBell) {
  // The copy is queued before the answer, so it shows the prompt while the editor waits.
  keys_.Snap().Char('n');
  EXPECT_EQ(Run().exit_code, 0);
  const platform::MemoryScreen& s = keys_.snap(0);
  EXPECT_TRUE(TextIs(s, 1, 1,
                     "Config file not found! Press \"Y\" to create. Any other key to abort.",
                     Attr(12)));
  EXPECT_EQ(s.beeps(), 1);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(s.Row(row), std::string(80, ' ')) << row;
}

TEST_F(FirstRunTest, YesInEitherCaseCreatesExactlyTheNewFile) {
  for (char answer : {'y', 'Y'}) {
    SCOPED_TRACE(std::string("answer ") + answer);
    ScopedEnv fd("FD", Path("fd").c_str());
    WriteSetup(SetupFile("C:\\FD\\SYSTEM", "Sam Sysop", "Northern Lights BBS", "Kiruna, Sweden"));
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    // After the answer the script holds only the copy, so the editor draws its first screen and
    // then leaves by itself.
    keys.Char(static_cast<uint8_t>(answer)).Snap();
    const editor::RunOutcome o = editor::RunKivocfg(screen, keys);
    EXPECT_EQ(o.exit_code, 0);
    // The editor goes on with the new file: the frame with page 1 chosen.
    EXPECT_EQ(keys.snap(0).TextAt(5, 1, 15), " Files & Paths ");
    EXPECT_EQ(keys.snap(0).AttrAt(5, 1), Attr(1, 7));
    EXPECT_EQ(kivo_test::ReadBytes(Path("kivo.cfg")),
              ExpectedNewFile("C:\\FD\\SYSTEM", "Sam Sysop", "Northern Lights BBS",
                              "Kiruna, Sweden"));
    // Leaving created the empty log.
    EXPECT_EQ(kivo_test::ReadString(Path("kivo.log")), "");
    // Both files must go before the next answer is tried: with kivo.cfg present the editor would
    // not prompt at all.
    std::remove(Path("kivo.cfg").c_str());
    std::remove(Path("kivo.log").c_str());
  }
}

TEST_F(FirstRunTest, SetupTextsEndAtTheFirstZeroByteAndKeep30Characters) {
  ScopedEnv fd("FD", (Path("fd") + "/").c_str());  // a trailing separator is fine
  // Leftovers behind a zero byte, a field full to its last byte, code page bytes.
  std::string dir = std::string("/srv/fd\0OLDPATH", 15);
  // Fills all 37 bytes without a zero, so reading has to stop at the field's width; the new file
  // then keeps 30 of them.
  std::string sysop(37, 'S');
  std::string system = "\x8E" "lvsby \x94" "stra BBS";
  // The explicit length of 15 keeps the zero byte and the text behind it, which a plain C string
  // conversion would drop.
  std::string location = std::string("Lule\x86\0junk junk", 15);
  WriteSetup(SetupFile(dir, sysop, system, location));
  keys_.Char('y');
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(kivo_test::ReadBytes(Path("kivo.cfg")),
            ExpectedNewFile("/srv/fd", std::string(30, 'S'), system, "Lule\x86"));
}

TEST_F(FirstRunTest, AnyOtherAnswerCreatesNothing) {
  ScopedEnv fd("FD", Path("fd").c_str());
  WriteSetup(SetupFile("fd", "Sam", "BBS", "Here"));
  // Scan code 89 has the same number as the letter Y, so an extended key must not be taken for its
  // character.
  const std::vector<platform::Key> answers = {
      {'n', 0}, {'N', 0}, {27, 0}, {13, 0}, {0, platform::kScanUp}, {0, 89}, {'x', 0}};
  for (const platform::Key& k : answers) {
    SCOPED_TRACE("key " + std::to_string(k.ch) + "/" + std::to_string(k.scan));
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    if (k.ch) {
      keys.Char(k.ch);
    } else {
      keys.Extended(k.scan);
    }
    keys.Text("yyy");  // never read
    const editor::RunOutcome o = editor::RunKivocfg(screen, keys);
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_TRUE(o.lines.empty());
    // One key decides: the queued "yyy" must not give the prompt a second chance.
    EXPECT_EQ(keys.keys_read(), 1u);
    EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{"fd"});
  }
  // No key at all (the terminal went away) is no "y" either.
  keys_.Snap();
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{"fd"});
}

TEST_F(FirstRunTest, WithoutFdNothingIsWritten) {
  WriteSetup(SetupFile("fd", "Sam", "BBS", "Here"));
  // An empty FD counts as unset. The cast gives both list elements the same type, without which
  // the loop's list could not be deduced.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value ? "FD empty" : "FD unset");
    ScopedEnv fd("FD", value);
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    keys.Char('y').Text("more keys");
    const editor::RunOutcome o = editor::RunKivocfg(screen, keys);
    EXPECT_EQ(o.exit_code, 0);
    const char* const lines[3] = {
        "Fatal error. Please notify author!",
        "KIVOCFG reported:",
        "Can''t find FD enviroment variable. Please set befor trying again!",
    };
    // Stops the test before the loop below would index lines that are not there.
    ASSERT_EQ(o.lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(TextIs(screen, 1, 1 + i, lines[i], Attr(12)));
      EXPECT_EQ(o.lines[i].text, lines[i]);
      EXPECT_EQ(o.lines[i].color, 12);
    }
    EXPECT_EQ(screen.Row(4), std::string(80, ' '));
    EXPECT_EQ(keys.keys_read(), 1u);
    EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{"fd"});
    // A valid setup.fd lies in place, so the missing variable alone is what prevents the creation.
    EXPECT_EQ(ListDir(Path("fd")), std::vector<std::string>{"setup.fd"});
  }
}

TEST_F(FirstRunTest, MissingOrShortSetupIsARunTimeError) {
  struct Case {
    const char* name;
    bool present;
    size_t size;
    int code;
  };
  // A complete setup file is 14699 bytes here, so 14698 is the largest size that must still fail.
  // A missing file and a short one give different codes, which also become the exit code.
  const Case cases[] = {
      {"missing", false, 0, 2}, {"one byte short", true, 14698, 100}, {"empty", true, 0, 100}};
  ScopedEnv fd("FD", Path("fd").c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed first, so that no case depends on what the one before it left behind.
    std::remove(Path("fd/setup.fd").c_str());
    if (c.present) WriteSetup(SetupFile("fd", "Sam", "BBS", "Here", c.size));
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    keys.Char('Y');
    const editor::RunOutcome o = editor::RunKivocfg(screen, keys);
    EXPECT_EQ(o.exit_code, c.code);
    ASSERT_EQ(o.lines.size(), 1u);
    EXPECT_TRUE(o.lines[0].error);
    // A find from the back limited to position 0 succeeds only if the line starts with this text.
    EXPECT_EQ(o.lines[0].text.rfind("KIVOCFG: run-time error " + std::to_string(c.code) + " (", 0),
              0u)
        << o.lines[0].text;
    EXPECT_NE(o.lines[0].text.find("setup.fd"), std::string::npos);
    // A setup that cannot be read must not leave a new configuration behind, or the next start
    // would not prompt again.
    EXPECT_FALSE(PathExists(Path("kivo.cfg")));
  }
}

TEST_F(FirstRunTest, AConfigFileThatCannotBeOpenedIsReportedNotReplaced) {
  // A directory of that name exists but cannot be opened as a file. The editor has to tell this
  // from a missing file, as otherwise it would offer to create one.
  kivo_test::MakeDir(Path("kivo.cfg"));
  const editor::RunOutcome o = Run();
  EXPECT_EQ(o.exit_code, 5);
  ASSERT_EQ(o.lines.size(), 1u);
  EXPECT_EQ(o.lines[0].text.rfind("KIVOCFG: run-time error 5 (", 0), 0u) << o.lines[0].text;
  EXPECT_EQ(keys_.keys_read(), 0u);  // no prompt
  EXPECT_EQ(screen_.beeps(), 0);
}

TEST(CreateConfigFile, NeverReplacesAFileInAnyCase) {
  kivo_test::TempDir dir;
  // The name differs only in case. On a case-sensitive file system a plain exclusive create would
  // succeed and leave two configuration files, so the existing name has to be matched regardless
  // of case.
  kivo_test::WriteString(dir.Sub("KIVO.CFG"), "someone else's");
  const platform::IoStatus s =
      editor::CreateConfigFile(dir.Sub("kivo.cfg"), stats::ConfigRecord::Defaults());
  EXPECT_EQ(s.code(), 5);
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"KIVO.CFG"});
  EXPECT_EQ(kivo_test::ReadString(dir.Sub("KIVO.CFG")), "someone else's");
}

TEST(CreateConfigFile, AFailedWriteLeavesNoPartOfARecord) {
  kivo_test::TempDir dir;
  const std::string path = dir.Sub("kivo.cfg");
  // The write runs in a child under a file size limit smaller than a record.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Exceeding the limit raises this signal, which by default ends the process; ignored, the
    // write returns an error instead. The limit of 4096 bytes lies below the 9213 of a record and
    // stays confined to the child.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const platform::IoStatus s = editor::CreateConfigFile(path, stats::ConfigRecord::Defaults());
    // Hands the status code to the parent and skips the destructors, so the child does not remove
    // the directory the parent still checks.
    _exit(s.code());
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  // Up to 4096 bytes may have been written before the failure, so the file has to be removed
  // again.
  EXPECT_FALSE(PathExists(path));
}

}  // namespace
}  // namespace editor_test
