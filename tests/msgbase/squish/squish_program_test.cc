// kivopost and kivoread on Squish areas, as real programs: one post and its
// listing, eight posters into one area at once (with and without a maximum
// that purges while they post), and a post that runs into a file-size limit.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <map>
#include <set>

#include "tests/msgbase/squish/squish_checker.h"
#include "tests/msgbase/squish/squish_test_util.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace squish_test {
namespace {

using kivo_test::BinPath;

using kivo_test::RunOptions;

class SquishProgramTest : public ::testing::Test {
 protected:
  kivo_test::TempDir dir_;
  std::string base_ = dir_.Sub("msg/area");
};

TEST_F(SquishProgramTest, KivopostPostsAndKivoreadShows) {
  kivo_test::MakeDir(dir_.Sub("msg"));
  CreateSquish(base_);
  kivo_test::WriteString(dir_.Sub("kivo.txt"), "Calls today: 12\r\nFiles in: 3\r\n");
  RunOptions in_dir;
  in_dir.cwd = dir_.path();
  kivo_test::RunResult r =
      kivo_test::Run(BinPath("kivopost"), {"/AS" + base_, "/TSysop", "/SDaily", "/G", "kivo.txt"}, in_dir);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Message Saved"), std::string::npos) << r.out;

  SquishCheck c = CheckSquishArea(base_);
  ASSERT_TRUE(c.ok()) << c.Report();
  ASSERT_EQ(c.messages.size(), 1u);
  EXPECT_EQ(c.messages[0].to, "Sysop");
  EXPECT_EQ(c.messages[0].subject, "Daily");
  EXPECT_EQ(c.messages[0].text, "Calls today: 12\rFiles in: 3\r");
  EXPECT_EQ(c.messages[0].attribute & 0x10000, 0u);  // /G: for export

  r = kivo_test::Run(BinPath("kivoread"), {"S" + base_});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Sysop"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Daily"), std::string::npos) << r.out;
  r = kivo_test::Run(BinPath("kivoread"), {"S" + base_, "1"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Calls today: 12"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Files in: 3"), std::string::npos) << r.out;
}

TEST_F(SquishProgramTest, FileSizeLimitMakesThePostFailAndLeavesTheArea) {
  kivo_test::MakeDir(dir_.Sub("msg"));
  CreateSquish(base_);
  kivo_test::WriteString(dir_.Sub("kivo.txt"), std::string(2000, 'y') + "\r\n");
  const auto before = AreaFiles(base_);
  RunOptions limited;
  limited.cwd = dir_.path();
  limited.file_size_limit = static_cast<long>(before[0].size()) + 500;
  kivo_test::RunResult r = kivo_test::Run(BinPath("kivopost"), {"/AS" + base_, "kivo.txt"}, limited);
  EXPECT_NE(r.out.find("Error saving message"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Message Saved"), std::string::npos) << r.out;
  EXPECT_EQ(AreaFiles(base_), before);
}

// Eight kivopost processes, each posting its own 50 files into one area at once.
// Returns what each message's text says: poster and file.
void PostAtOnce(const kivo_test::TempDir& dir, const std::string& base) {
  constexpr int kPosters = 8, kFiles = 50;
  std::vector<pid_t> pids;
  for (int p = 0; p < kPosters; ++p) {
    std::string from = dir.Sub("poster" + std::to_string(p));
    kivo_test::MakeDir(from);
    for (int f = 0; f < kFiles; ++f) {
      char name[16];
      std::snprintf(name, sizeof name, "f%02d.txt", f);
      // Sizes differ so that purged frames are reused by some messages and not others.
      std::string text = "poster " + std::to_string(p) + " file " + std::to_string(f) + "\r\n" +
                         std::string(static_cast<size_t>((p * 37 + f * 11) % 300), 'z') + "\r\n";
      kivo_test::WriteString(from + "/" + name, text);
    }
  }
  for (int p = 0; p < kPosters; ++p) {
    RunOptions o;
    o.cwd = dir.Sub("poster" + std::to_string(p));
    pids.push_back(kivo_test::Spawn(BinPath("kivopost"),
                                    {"/AS" + base, "/TPoster " + std::to_string(p), "*.txt"}, o));
  }
  for (pid_t pid : pids) EXPECT_EQ(kivo_test::Wait(pid), 0);
}

// (poster, file) of a message text, (-1, -1) when it is not one of ours.
std::pair<int, int> Origin(const std::string& text) {
  int p = -1, f = -1;
  if (std::sscanf(text.c_str(), "poster %d file %d", &p, &f) != 2) return {-1, -1};
  return {p, f};
}

TEST_F(SquishProgramTest, EightPostersAtOnceLoseNothing) {
  kivo_test::MakeDir(dir_.Sub("msg"));
  CreateSquish(base_);
  PostAtOnce(dir_, base_);
  SquishCheck c = CheckSquishArea(base_);
  ASSERT_TRUE(c.ok()) << c.Report();
  EXPECT_EQ(c.unchained_frames, 0u);
  ASSERT_EQ(c.messages.size(), 400u);
  EXPECT_EQ(c.next_unique_id, 401u);
  std::set<std::pair<int, int>> seen;
  std::map<int, int> last_file;  // each poster's files arrive in their order
  for (const SquishMessageImage& m : c.messages) {
    std::pair<int, int> o = Origin(m.text);
    ASSERT_GE(o.first, 0) << m.text;
    EXPECT_TRUE(seen.insert(o).second) << "twice: " << m.text;
    EXPECT_EQ(m.to, "Poster " + std::to_string(o.first));
    auto it = last_file.find(o.first);
    if (it != last_file.end()) {
      EXPECT_GT(o.second, it->second);
    }
    last_file[o.first] = o.second;
  }
  EXPECT_EQ(seen.size(), 400u);
}

TEST_F(SquishProgramTest, EightPostersAtOnceWithAPurgingMaximum) {
  kivo_test::MakeDir(dir_.Sub("msg"));
  CreateSquish(base_, 100);
  PostAtOnce(dir_, base_);
  SquishCheck c = CheckSquishArea(base_);
  ASSERT_TRUE(c.ok()) << c.Report();
  EXPECT_EQ(c.unchained_frames, 0u);
  // All 400 were saved; the purge removed exactly the 300 oldest.
  EXPECT_EQ(c.next_unique_id, 401u);
  ASSERT_EQ(c.messages.size(), 100u);
  std::set<std::pair<int, int>> seen;
  for (size_t i = 0; i < c.messages.size(); ++i) {
    EXPECT_EQ(c.messages[i].unique_id, 301u + i);
    std::pair<int, int> o = Origin(c.messages[i].text);
    ASSERT_GE(o.first, 0) << c.messages[i].text;
    EXPECT_TRUE(seen.insert(o).second);
  }
  // Purged frames were taken again: the file holds far fewer than 400 frames.
  EXPECT_LT(c.messages.size() + c.free_frames.size(), 250u);
}

}  // namespace
}  // namespace squish_test
