// The rename that takes both names as spelled: it never replaces a file of
// exactly the target's name, tells a missing source from a missing directory,
// and reads no directory.
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/rename_as_spelled.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::ReadString;
using kivo_test::TempDir;
using kivo_test::WriteString;

TEST(RenameAsSpelledTest, RenamesWithoutReadingTheDirectoryAndNeverReplaces) {
  TempDir dir;
  WriteString(dir.Sub("TMPFILE1"), "new");
  WriteString(dir.Sub("7.msg"), "old");
  platform::ResetCounters();
  ASSERT_TRUE(platform::RenameNoReplaceAsSpelled(dir.Sub("TMPFILE1"), dir.Sub("8.msg")).ok());
  EXPECT_EQ(platform::Counters().directory_scans, 0u);
  EXPECT_EQ(ReadString(dir.Sub("8.msg")), "new");

  WriteString(dir.Sub("TMPFILE2"), "newer");
  EXPECT_EQ(platform::RenameNoReplaceAsSpelled(dir.Sub("TMPFILE2"), dir.Sub("7.msg")).code(), 5);
  EXPECT_EQ(ReadString(dir.Sub("7.msg")), "old");
  EXPECT_EQ(ReadString(dir.Sub("TMPFILE2")), "newer");
  // Backslashes are separators.
  std::string spelled = dir.Sub("9.msg");
  for (char& c : spelled) {
    if (c == '/') c = '\\';
  }
  ASSERT_TRUE(platform::RenameNoReplaceAsSpelled(dir.Sub("TMPFILE2"), spelled).ok());
  EXPECT_EQ(ReadString(dir.Sub("9.msg")), "newer");
}

TEST(RenameAsSpelledTest, MissingSourceAndMissingDirectory) {
  TempDir dir;
  EXPECT_EQ(platform::RenameNoReplaceAsSpelled(dir.Sub("gone"), dir.Sub("1.msg")).code(), 2);
  EXPECT_EQ(platform::RenameNoReplaceAsSpelled(dir.Sub("nodir/gone"), dir.Sub("1.msg")).code(), 3);
  WriteString(dir.Sub("TMPFILE1"), "new");
  EXPECT_EQ(platform::RenameNoReplaceAsSpelled(dir.Sub("TMPFILE1"), dir.Sub("nodir/1.msg")).code(), 3);
  EXPECT_EQ(ReadString(dir.Sub("TMPFILE1")), "new");
}

}  // namespace
