// Eight kivopost processes posting into one area at the same time, in every
// format, Hudson and Ezycom starting without any file: every message there once
// and whole, the checker clean. Each format's own tests post 8 x 50 files this
// way in every build; here the long run (KIVO_SOAK) posts KIVO_POSTERS_FILES
// files per poster into all five for the figures.
#include <gtest/gtest.h>

#include "tests/reliability/area_formats.h"
#include "tests/reliability/child_process.h"
#include "tests/reliability/soak_settings.h"
#include "tests/reliability/text_batch.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace reliability {
namespace {

using kivo_test::BinPath;

class PostersAtOnce : public ::testing::TestWithParam<std::string> {};

TEST_P(PostersAtOnce, EveryMessageArrivesOnceAndWhole) {
  if (!SoakRun()) GTEST_SKIP() << "the formats' own tests post 8 x 50 at once; the long run sets KIVO_SOAK";
  const std::string format = GetParam();
  constexpr int kPosters = 8;
  const int files = static_cast<int>(SettingNumber("KIVO_POSTERS_FILES", 50));
  kivo_test::TempDir tmp;
  TestArea area(format, tmp.path());
  Catalog catalog;
  std::set<std::string> all;
  std::vector<pid_t> pids;
  for (int p = 0; p < kPosters; ++p) {
    std::string dir = tmp.Sub("poster" + std::to_string(p));
    for (const std::string& s : catalog.WriteBatch(dir, "q" + std::to_string(p), files, 40)) all.insert(s);
  }
  for (int p = 0; p < kPosters; ++p) {
    std::string dir = tmp.Sub("poster" + std::to_string(p));
    kivo_test::RunOptions o;
    o.cwd = dir;
    pids.push_back(StartWithOutput(BinPath("kivopost"), {"-A" + area.area_id(), dir + "/*.txt"},
                                   tmp.Sub("out" + std::to_string(p)), o));
  }
  size_t saved = 0;
  for (int p = 0; p < kPosters; ++p) {
    EXPECT_EQ(Reap(pids[p]).exit_code, 0);
    std::vector<std::string> outcomes = SaveOutcomes(kivo_test::ReadString(tmp.Sub("out" + std::to_string(p))));
    EXPECT_EQ(outcomes, std::vector<std::string>(files, "Message Saved")) << "poster " << p;
    saved += outcomes.size();
  }
  std::vector<std::string> problems = area.Check(Ordeal::kNone);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  std::vector<ReadMessage> messages = ReadArea(area.area_id());
  std::vector<std::string> faults = CompareWithCatalog(messages, catalog, all, {});
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  RecordFigure("posters " + format + " posted=" + std::to_string(kPosters * files) +
               " found=" + std::to_string(messages.size()) + " faults=" + std::to_string(faults.size()));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, PostersAtOnce,
                         ::testing::Values("hudson", "jam", "squish", "fido", "ezycom"),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

}  // namespace
}  // namespace reliability
