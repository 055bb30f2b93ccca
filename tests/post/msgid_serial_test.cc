// The MSGID serial state file: where it lives, how it is made and advanced, and
// what happens without one.
#include "post/msgid_serial.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "post/diagnostics.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(MsgidSerial, StatePathFollowsXdgStateHome) {
  setenv("HOME", "/home/sysop", 1);
  setenv("XDG_STATE_HOME", "/var/state", 1);
  EXPECT_EQ(post::MsgidStatePath(), "/var/state/kivo/msgid");
  setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored
  EXPECT_EQ(post::MsgidStatePath(), "/home/sysop/.local/state/kivo/msgid");
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(post::MsgidStatePath(), "/home/sysop/.local/state/kivo/msgid");
}

TEST(MsgidSerial, TheStateFileIsMadePrivateAndAdvancesPastTheClock) {
  kivo_test::TempDir tmp;
  const std::string path = tmp.Sub("home/.local/state/kivo/msgid");
  kivo_test::MakeDir(tmp.Sub("home"));
  uint32_t serial = 0;
  ASSERT_TRUE(post::NextSerialFromStateFile(path, 1000, &serial));
  EXPECT_EQ(serial, 1000u);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(kivo_test::ReadString(path), "000003e8\n");
  ASSERT_TRUE(post::NextSerialFromStateFile(path, 1000, &serial));
  EXPECT_EQ(serial, 1001u);  // the clock stood still: one more
  ASSERT_TRUE(post::NextSerialFromStateFile(path, 5000, &serial));
  EXPECT_EQ(serial, 5000u);  // the clock went on
  kivo_test::WriteString(path, "0000ffff\n");  // a state from before a clock set back
  ASSERT_TRUE(post::NextSerialFromStateFile(path, 5000, &serial));
  EXPECT_EQ(serial, 0x10000u);
  kivo_test::WriteString(path, "garbage");  // unreadable: the clock alone
  ASSERT_TRUE(post::NextSerialFromStateFile(path, 7, &serial));
  EXPECT_EQ(serial, 7u);
  EXPECT_EQ(kivo_test::ReadString(path), "00000007\n");
}

TEST(MsgidSerial, WithoutAUsableStateFileTheSerialIsTimeBased) {
  kivo_test::TempDir tmp;
  kivo_test::MakeDir(tmp.Sub("state/kivo/msgid"));  // a directory where the file belongs
  uint32_t serial = 42;
  EXPECT_FALSE(post::NextSerialFromStateFile(tmp.Sub("state/kivo/msgid"), 1, &serial));
  EXPECT_EQ(serial, 42u);
  setenv("XDG_STATE_HOME", tmp.Sub("state").c_str(), 1);
  std::vector<std::string> notes;
  post::SetDiagnosticsForTesting([&notes](std::string_view l) { notes.emplace_back(l); });
  const uint32_t first = post::NextMsgidSerial();
  const uint32_t second = post::NextMsgidSerial();
  post::SetDiagnosticsForTesting(nullptr);
  unsetenv("XDG_STATE_HOME");
  EXPECT_GT(first, 1700000000u);  // seconds since 1970
  EXPECT_GT(second, first);
  ASSERT_EQ(notes.size(), 1u);  // said once per run
  EXPECT_NE(notes[0].find("time-based"), std::string::npos) << notes[0];
}

}  // namespace
