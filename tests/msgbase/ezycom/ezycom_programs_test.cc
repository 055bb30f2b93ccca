// kivopost and kivoread on Ezycom boards, as a scheduler runs them.
#include <gtest/gtest.h>

#include "tests/msgbase/ezycom/ezycom_checker.h"
#include "tests/msgbase/ezycom/ezycom_test_util.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace ezycom_test {
namespace {

using kivo_test::BinPath;

using kivo_test::RunResult;
using kivo_test::WriteString;

TEST(EzycomPrograms, PostThenListAndShow) {
  TestBase base;
  kivo_test::TempDir work;
  // The list below must show john_smith as John Smith, so the underscore becomes a space and both
  // words are capitalised on the way into the header.
  WriteString(work.Sub("report.txt"), "%Tjohn_smith\r\n%SDaily report\r\nCalls today: 12\r\n\r\nEnd\r\n");
  RunResult post = kivo_test::Run(BinPath("kivopost"),
                       {"-A" + base.Area(150), "-ZE", "-G", "-O2:201/3", "-D2:201/0", work.Sub("report.txt")});
  ASSERT_EQ(post.exit_code, 0) << post.err;
  EXPECT_NE(post.out.find("Message Saved"), std::string::npos) << post.out;
  // The same file is posted again with new contents and no other options, which brings the board
  // to the two messages the list must count.
  WriteString(work.Sub("report.txt"), "second\r\n");
  ASSERT_EQ(kivo_test::Run(BinPath("kivopost"), {"-A" + base.Area(150), work.Sub("report.txt")}).exit_code, 0);
  EXPECT_TRUE(CheckBoard(base.root(), 150).empty());
  // One byte per board, at index board - 1, so board 150 is found at 149.
  EXPECT_EQ(FileBytes(base.Path("MSGEXPRT.BBS"))[149], 1);

  RunResult list = kivo_test::Run(BinPath("kivoread"), {base.Area(150)});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  EXPECT_NE(list.out.find("John Smith"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Daily report"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("2 messages"), std::string::npos) << list.out;

  RunResult show = kivo_test::Run(BinPath("kivoread"), {base.Area(150), "1"});
  ASSERT_EQ(show.exit_code, 0) << show.err;
  // The CR LF pairs of the input come out as bare newlines, and the blank line between the two
  // text lines is kept.
  EXPECT_NE(show.out.find("Calls today: 12\n\nEnd"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("2:201/3"), std::string::npos) << show.out;
  // The board holds two messages, so number 3 does not exist and kivoread must fail.
  EXPECT_EQ(kivo_test::Run(BinPath("kivoread"), {base.Area(150), "3"}).exit_code, 1);
}

TEST(EzycomPrograms, UnopenableBoardsAreReported) {
  TestBase base;
  kivo_test::TempDir work;
  WriteString(work.Sub("kivo.txt"), "text\r\n");
  // Boards run from 1 to 1024, so 0 and 1025 lie just outside the range at either end.
  for (uint16_t board : {0, 1025, 250}) {  // 250: its AREA3 directory is missing
    SCOPED_TRACE(board);
    RunResult post = kivo_test::Run(BinPath("kivopost"), {"-A" + base.Area(board), work.Sub("kivo.txt")});
    // kivopost ends with 0 even when the board cannot be opened, so its output is the only sign of
    // the failure. kivoread signals the same case with exit code 1.
    EXPECT_EQ(post.exit_code, 0);
    EXPECT_NE(post.out.find("Unable to open msg base: " + base.Area(board)), std::string::npos) << post.out;
    EXPECT_EQ(kivo_test::Run(BinPath("kivoread"), {base.Area(board)}).exit_code, 1);
  }
  // No board files anywhere (the root files of an existing root may be made).
  EXPECT_TRUE(kivo_test::ListDir(base.Path("AREA1")).empty());
  // Trying board 250 must not create the directory it lacks.
  EXPECT_FALSE(kivo_test::PathExists(base.Path("AREA3")));
}

}  // namespace
}  // namespace ezycom_test
