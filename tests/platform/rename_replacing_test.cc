// The rename for files a program owns whole: it replaces the old file in one
// step, and fails without touching either file.
#include <gtest/gtest.h>

#include "platform/rename_replacing.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::ReadString;
using kivo_test::TempDir;
using kivo_test::WriteString;

TEST(RenameReplacingTest, ReplacesAnExistingFileOrMakesANewOne) {
  TempDir dir;
  WriteString(dir.Sub("NEW1"), "new");
  WriteString(dir.Sub("lastcall.fd"), "old");
  ASSERT_TRUE(platform::RenameReplacing(dir.Sub("NEW1"), dir.Sub("lastcall.fd")).ok());
  EXPECT_EQ(ReadString(dir.Sub("lastcall.fd")), "new");
  // The old name must be gone as well, since a copy would also pass the content check above.
  EXPECT_FALSE(kivo_test::PathExists(dir.Sub("NEW1")));
  WriteString(dir.Sub("NEW2"), "first");
  ASSERT_TRUE(platform::RenameReplacing(dir.Sub("NEW2"), dir.Sub("other.fd")).ok());
  EXPECT_EQ(ReadString(dir.Sub("other.fd")), "first");
}

TEST(RenameReplacingTest, FailuresLeaveBothFiles) {
  TempDir dir;
  WriteString(dir.Sub("lastcall.fd"), "old");
  // Code 2 stands for a missing source. The existing target must keep its content, so it may not
  // be removed before the rename is known to work.
  EXPECT_EQ(platform::RenameReplacing(dir.Sub("gone"), dir.Sub("lastcall.fd")).code(), 2);
  EXPECT_EQ(ReadString(dir.Sub("lastcall.fd")), "old");
  WriteString(dir.Sub("NEW"), "new");
  // Here the source exists and the target's directory does not, which gives 3 instead of 2.
  EXPECT_EQ(platform::RenameReplacing(dir.Sub("NEW"), dir.Sub("nodir/lastcall.fd")).code(), 3);
  kivo_test::MakeDir(dir.Sub("adir"));
  // A directory is not replaced by a file: the result is 5, and NEW survives both failed attempts.
  EXPECT_EQ(platform::RenameReplacing(dir.Sub("NEW"), dir.Sub("adir")).code(), 5);
  EXPECT_EQ(ReadString(dir.Sub("NEW")), "new");
}

}  // namespace
