// The disk fills in the middle of a save: kivopost runs with a file-size limit
// just past the sizes the area's files have (and below them, where a rewrite in
// place fails). Whatever write it meets, it reports "Error saving message",
// ends with exit code 0, and the area is as it was: the checker passes, the
// earlier messages are all there whole, nothing half-written is visible and no
// temporary file is left.
#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "tests/reliability/area_formats.h"
#include "tests/reliability/soak_settings.h"
#include "tests/reliability/text_batch.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace reliability {
namespace {

using kivo_test::BinPath;

// Names in dir that look like a temporary file of this system (eight letters
// or digits, no extension).
std::vector<std::string> TemporaryFiles(const std::string& dir) {
  std::vector<std::string> found;
  for (const std::string& name : kivo_test::ListDir(dir)) {
    if (name.size() == 8 && std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
      found.push_back(name);
    }
  }
  return found;
}

class FailingDisk : public ::testing::TestWithParam<std::string> {};

TEST_P(FailingDisk, ASaveThatCannotBeWrittenLeavesTheAreaAsItWas) {
  const std::string format = GetParam();
  kivo_test::TempDir tmp;
  Catalog catalog;
  // Three messages of one, several and many blocks, echomail for export.
  std::string first_area_id;
  std::map<std::string, std::string> files;
  {
    TestArea area(format, tmp.Sub("start"));
    first_area_id = area.area_id();
    catalog.WriteBatch(tmp.Sub("earlier"), "old", 3, 90);
    kivo_test::RunResult r = kivo_test::Run(
        BinPath("kivopost"), {"-A" + area.area_id(), "-ZE", "-G", tmp.Sub("earlier") + "/*.txt"});
    ASSERT_EQ(SaveOutcomes(r.out), std::vector<std::string>(3, "Message Saved")) << r.out;
    files = area.Files();
  }
  std::vector<ReadMessage> earlier = ReadArea(first_area_id);
  ASSERT_EQ(earlier.size(), 3u);
  // The message that does not fit: long enough for several text blocks, JAM's
  // spill file and Squish's one piece.
  catalog.WriteBatch(tmp.Sub("new"), "new", 2, 150);
  std::filesystem::remove(tmp.Sub("new/f000.txt"));  // f000 is one line; f001 is long

  std::set<long> limits = {0, 100, 200, 405, 1023};
  for (const auto& [name, bytes] : files) {
    for (long d : {0L, 1L, 2L, 37L, 190L, 255L, 1000L, 4096L}) limits.insert(static_cast<long>(bytes.size()) + d);
  }
  int failures = 0, saved = 0;
  for (long limit : limits) {
    SCOPED_TRACE("file-size limit " + std::to_string(limit));
    kivo_test::TempDir run;
    TestArea area(format, run.Sub("base"));
    std::filesystem::remove_all(area.files_dir());
    std::filesystem::create_directories(area.files_dir());
    for (const auto& [name, bytes] : files) {
      std::filesystem::create_directories(std::filesystem::path(area.files_dir() + "/" + name).parent_path());
      kivo_test::WriteString(area.files_dir() + "/" + name, bytes);
    }
    kivo_test::RunOptions o;
    o.cwd = run.path();
    o.file_size_limit = limit;
    kivo_test::RunResult r =
        kivo_test::Run(BinPath("kivopost"), {"-A" + area.area_id(), "-ZE", "-G", tmp.Sub("new") + "/*.txt"}, o);
    EXPECT_EQ(r.exit_code, 0);
    std::vector<std::string> outcomes = SaveOutcomes(r.out);
    ASSERT_EQ(outcomes.size(), 1u) << r.out;
    const bool failed = outcomes[0] == "Error saving message";
    (failed ? failures : saved) += 1;
    std::vector<std::string> problems = area.Check(failed ? Ordeal::kFailedSave : Ordeal::kNone);
    EXPECT_TRUE(problems.empty()) << r.out << ::testing::PrintToString(problems);
    std::vector<ReadMessage> now = ReadArea(area.area_id());
    ASSERT_EQ(now.size(), failed ? 3u : 4u) << r.out;
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(now[i].subject, earlier[i].subject);
      EXPECT_EQ(now[i].lines, earlier[i].lines) << now[i].subject;
    }
    if (!failed) {
      EXPECT_EQ(now[3].lines, *catalog.LinesOf("newf001"));
    } else {
      EXPECT_EQ(area.Files(), files) << "a failed save changed the area";
    }
    EXPECT_EQ(TemporaryFiles(run.path()), std::vector<std::string>{}) << "spill file left";
    EXPECT_EQ(TemporaryFiles(area.files_dir()), std::vector<std::string>{}) << "temporary file left";
  }
  EXPECT_GT(failures, 5) << "the limits did not reach the save";
  EXPECT_GT(saved, 0) << "no limit let the save through";
  RecordFigure("diskfull " + format + " injected=" + std::to_string(failures) + " saved=" + std::to_string(saved));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, FailingDisk, ::testing::Values("hudson", "jam", "squish", "fido", "ezycom"),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

}  // namespace
}  // namespace reliability
