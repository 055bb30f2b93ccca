// The list of what a run wrote and the one flush at its end: a file written
// through File is flushed and then forgotten, a file another program removed
// meanwhile is no failure, and a file that cannot be opened again is reported
// with its path, the rest of the list still flushed.
#include <gtest/gtest.h>

#include <string>

#include "platform/file.h"
#include "platform/written_files.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(WrittenFiles, FlushesWhatWasWrittenAndNamesTheFileThatFailed) {
  kivo_test::TempDir dir;
  std::string failed = "untouched";
  ASSERT_TRUE(platform::FlushWrittenFiles(&failed).ok());  // what earlier code wrote
  failed = "untouched";

  platform::File f;
  ASSERT_TRUE(f.Create(dir.Sub("written.dat")).ok());
  ASSERT_TRUE(f.Write("abc", 3).ok());
  f.Close();
  platform::NoteWritten(dir.Sub("removed.dat"));  // gone before the flush
  EXPECT_TRUE(platform::FlushWrittenFiles(&failed).ok());
  EXPECT_EQ(failed, "untouched");

  // A path under a plain file cannot be opened again: path not found, with it.
  kivo_test::WriteString(dir.Sub("plain"), "p");
  platform::NoteWritten(dir.Sub("plain/inside.dat"));
  ASSERT_TRUE(f.Create(dir.Sub("other.dat")).ok());
  ASSERT_TRUE(f.Write("x", 1).ok());
  f.Close();
  const platform::IoStatus s = platform::FlushWrittenFiles(&failed);
  EXPECT_EQ(s.code(), 3);
  EXPECT_EQ(failed, dir.Sub("plain/inside.dat"));

  // The lists are emptied whatever the outcome.
  failed = "untouched";
  EXPECT_TRUE(platform::FlushWrittenFiles(&failed).ok());
  EXPECT_EQ(failed, "untouched");
}

}  // namespace
