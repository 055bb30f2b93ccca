// Several kivopost processes posting into Ezycom boards at the same moment.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "msgbase/text_date.h"
#include "tests/msgbase/ezycom/ezycom_checker.h"
#include "tests/msgbase/ezycom/ezycom_test_util.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace ezycom_test {
namespace {

using kivo_test::BinPath;
using kivo_test::MakeDir;
using kivo_test::PathExists;
using kivo_test::WriteString;

// The text of file f of poster p, as the message stores it: CR-ended lines, NUL.
std::string FileText(int p, int f) {
  std::string text;
  for (int line = 0; line < 6; ++line) {
    text += "poster " + std::to_string(p) + " file " + std::to_string(f) + " line " +
            std::to_string(line) + " " + std::string(20 + 7 * line, 'a' + p) + "\r\n";
  }
  return text;
}

std::string Stored(const std::string& file_text) {
  std::string stored;
  for (char c : file_text) {
    if (c != '\n') stored += c;
  }
  return stored + '\0';
}

// Starts one kivopost per entry of boards, each posting files_each files of its
// own directory into its board, and waits for all of them.
void RunPosters(const std::string& root, const std::string& work, const std::vector<uint16_t>& boards,
                int files_each) {
  std::vector<pid_t> pids;
  for (size_t p = 0; p < boards.size(); ++p) {
    std::string dir = work + "/poster" + std::to_string(p);
    MakeDir(dir);
    for (int f = 0; f < files_each; ++f) {
      WriteString(dir + "/" + msgbase::PadLeft(std::to_string(f), '0', 3) + ".txt",
                  FileText(static_cast<int>(p), f));
    }
    pids.push_back(kivo_test::Spawn(
        BinPath("kivopost"), {"-A" + AreaId(root, boards[p]), "-TSysop", "-FPoster_" + std::to_string(p),
                              "-SLoad", dir + "/*.txt"}));
  }
  for (pid_t pid : pids) EXPECT_EQ(kivo_test::Wait(pid), 0);
}

TEST(EzycomPosters, EightPostersIntoOneBoardStartingWithoutItsFiles) {
  ASSERT_TRUE(PathExists(BinPath("kivopost"))) << "kivopost is not built";
  TestBase base;
  kivo_test::TempDir work;
  const int kPosters = 8, kFiles = 50;
  RunPosters(base.root(), work.path(), std::vector<uint16_t>(kPosters, 7), kFiles);

  std::vector<std::string> problems = CheckBoard(base.root(), 7);
  for (const std::string& p : problems) ADD_FAILURE() << p;

  std::vector<BoardMessage> board = ReadBoard(base.root(), 7);
  ASSERT_EQ(board.size(), static_cast<size_t>(kPosters * kFiles));
  std::map<std::string, int> expected;  // each stored text once
  for (int p = 0; p < kPosters; ++p) {
    for (int f = 0; f < kFiles; ++f) expected[Stored(FileText(p, f))] = p;
  }
  std::set<std::string> seen;
  for (size_t i = 0; i < board.size(); ++i) {
    SCOPED_TRACE(i + 1);
    auto it = expected.find(board[i].text);
    ASSERT_NE(it, expected.end()) << "text interleaved or cut: " << board[i].text.substr(0, 60);
    EXPECT_TRUE(seen.insert(board[i].text).second) << "text stored twice";
    EXPECT_EQ(board[i].header.from_name(), "Poster " + std::to_string(it->second));
    EXPECT_EQ(board[i].header.to_name(), "Sysop");
  }
  EXPECT_EQ(WordAt(FileBytes(base.Path("MSGCOUNT.BBS")), 2 * 6), kPosters * kFiles);
  EXPECT_EQ(FileBytes(base.Path("MSGFAST.BBS")).size(), 8u * kPosters * kFiles);
}

TEST(EzycomPosters, PostersOfDifferentBoardsShareTheRootFiles) {
  ASSERT_TRUE(PathExists(BinPath("kivopost"))) << "kivopost is not built";
  TestBase base;
  kivo_test::TempDir work;
  const std::vector<uint16_t> boards = {1, 2, 3, 101, 1, 2};
  RunPosters(base.root(), work.path(), boards, 25);
  std::string counts = FileBytes(base.Path("MSGCOUNT.BBS"));
  EXPECT_EQ(WordAt(counts, 0), 50);
  EXPECT_EQ(WordAt(counts, 2), 50);
  EXPECT_EQ(WordAt(counts, 4), 25);
  EXPECT_EQ(WordAt(counts, 200), 25);
  // No fast-index record written over by another board's.
  EXPECT_EQ(FileBytes(base.Path("MSGFAST.BBS")).size(), 8u * 150);
  for (uint16_t board : {1, 2, 3, 101}) {
    for (const std::string& p : CheckBoard(base.root(), board)) ADD_FAILURE() << board << ": " << p;
  }
}

}  // namespace
}  // namespace ezycom_test

namespace ezycom_test {
namespace {

// Forked children saving as fast as they can, each into its own board: the fast
// index is appended by all of them, and no record may be written over another.
TEST(EzycomPosters, FastIndexAppendsOfManyBoardsAtOnceAllSurvive) {
  TestBase base;
  const std::vector<uint16_t> boards = {1, 2, 3, 4, 101, 102};
  const int kEach = 150;
  ASSERT_EQ(PostMessage(base.Area(1), Post{}), 0);  // the root files, made once
  std::vector<pid_t> children;
  for (uint16_t board : boards) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < kEach; ++i) failed += PostMessage(base.Area(board), Post{}) != 0;
      _exit(failed == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(FileBytes(base.Path("MSGFAST.BBS")).size(), 8u * (boards.size() * kEach + 1));
  for (uint16_t board : boards) {
    CheckOptions options;
    options.count_exact = board != 1;
    options.index_exact = board != 1;
    for (const std::string& p : CheckBoard(base.root(), board, options)) ADD_FAILURE() << board << ": " << p;
  }
  std::string counts = FileBytes(base.Path("MSGCOUNT.BBS"));
  EXPECT_EQ(WordAt(counts, 0), kEach + 1);
  EXPECT_EQ(WordAt(counts, 200), kEach);
}

}  // namespace
}  // namespace ezycom_test
