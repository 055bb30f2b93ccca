// Eight kivopost processes post 50 files each into one Hudson base at the same
// time, starting on an empty directory: they create the base together, and every
// message must arrive once, with exact counters and matching index records.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sys/types.h>

#include <gtest/gtest.h>

#include "tests/msgbase/hudson/hudson_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::TempDir;

TEST(HudsonConcurrentPosters, EightPostersFiftyFilesEach) {
  constexpr int kPosters = 8;
  constexpr int kFiles = 50;
  TempDir tmp;
  std::string base_dir = tmp.Sub("base");
  std::set<std::string> want;
  for (int p = 0; p < kPosters; ++p) {
    std::string dir = tmp.Sub("p" + std::to_string(p));
    kivo_test::MakeDir(dir);
    for (int f = 0; f < kFiles; ++f) {
      std::string id = "p" + std::to_string(p) + "_f" + std::to_string(f);
      char name[16];
      std::snprintf(name, sizeof name, "m%02d.txt", f);
      kivo_test::WriteString(dir + "/" + name, "%S" + id + "\r\nposted by " + id + "\r\n");
      want.insert(id);
    }
  }
  std::vector<pid_t> children;
  for (int p = 0; p < kPosters; ++p) {
    children.push_back(kivo_test::Spawn(
        kivo_test::BinPath("kivopost"),
        {tmp.Sub("p" + std::to_string(p)) + "/*.txt", "-AH001" + base_dir, "-ZE", "-G"}));
  }
  for (pid_t pid : children) EXPECT_EQ(kivo_test::Wait(pid), 0);

  std::vector<std::string> problems = kivo_test::CheckHudsonBase(base_dir);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  kivo_test::HudsonContents c = kivo_test::ReadHudsonBase(base_dir);
  std::multiset<std::string> got;
  std::map<std::string, int> last_number_of_poster;
  for (const auto& m : c.messages) {
    std::string id = m.subject;
    for (char& ch : id) ch = ch == ' ' ? '_' : ch;
    got.insert(id);
    EXPECT_EQ(m.text, "posted by " + id + "\r") << id;
    // Each poster's files arrive in name order.
    std::string poster = id.substr(0, id.find('_'));
    EXPECT_LT(last_number_of_poster[poster], m.header.number) << id;
    last_number_of_poster[poster] = m.header.number;
  }
  EXPECT_EQ(got.size(), want.size());
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), want);
  EXPECT_EQ(c.info.high_number, kPosters * kFiles);
  EXPECT_EQ(c.info.total, kPosters * kFiles);
  EXPECT_EQ(c.info.board_count[0], kPosters * kFiles);
  // Every message waits for export once.
  std::vector<uint16_t> sorted = c.echomail;
  std::sort(sorted.begin(), sorted.end());
  std::vector<uint16_t> all(kPosters * kFiles);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
  EXPECT_EQ(sorted, all);
}

}  // namespace
