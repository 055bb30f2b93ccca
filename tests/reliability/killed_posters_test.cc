// kivopost killed with SIGKILL at random moments while it posts a batch of files,
// for each format. After every kill the area must still pass its checker (apart
// from what a kill cannot help leaving, see area_formats.cc), every message that
// kivopost reported saved must be there whole and once, no message may be there
// cut short, and the next poster must save at once: a dead poster's lock dies
// with it.
#include <algorithm>
#include <chrono>
#include <random>

#include <gtest/gtest.h>

#include "msgbase/area/area_factory.h"
#include "tests/reliability/area_formats.h"
#include "tests/reliability/child_process.h"
#include "tests/reliability/soak_settings.h"
#include "tests/reliability/text_batch.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace reliability {
namespace {

using kivo_test::BinPath;

constexpr int kBatchFiles = 12;

class KilledPosters : public ::testing::TestWithParam<std::string> {};

// The code of one save into the area made in this process, to tell why a
// poster's save failed.
std::string SaveCodeHere(const std::string& area_id) {
  msgbase::MsgBaseRef base;
  if (!msgbase::OpenMessageArea(area_id, base)) return "(the area does not open)";
  base->BeginNewMessage();
  base->AppendLine("diagnosis");
  base->SetMailKind(0);
  base->PutSubject("diagnosis");
  uint16_t code = base->SaveMessage();
  msgbase::CloseMessageArea(base);
  return std::to_string(code);
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

TEST_P(KilledPosters, AreaSurvivesEveryKill) {
  const std::string format = GetParam();
  const long kills = SettingNumber("KIVO_CRASH_KILLS", 4);
  unsigned seed = static_cast<unsigned>(SettingNumber("KIVO_CRASH_SEED", std::random_device{}()));
  SCOPED_TRACE("KIVO_CRASH_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);

  kivo_test::TempDir tmp;
  TestArea area(format, tmp.path());
  // kivopost runs in the test's directory: a JAM poster killed with a long text
  // leaves its spill file in its current directory.
  kivo_test::RunOptions in_tmp;
  in_tmp.cwd = tmp.path();
  Catalog catalog;
  std::set<std::string> saved;  // reported saved: must stay there whole
  std::set<std::string> maybe;  // in the middle of its save when its poster died

  // One batch run to its end: how long a run takes decides when to kill.
  auto started = std::chrono::steady_clock::now();
  std::vector<std::string> first = catalog.WriteBatch(tmp.Sub("batch0"), "r0", kBatchFiles);
  kivo_test::RunResult whole = kivo_test::Run(BinPath("kivopost"), {"-A" + area.area_id(), tmp.Sub("batch0") + "/*.txt"}, in_tmp);
  long run_us = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - started).count());
  ASSERT_EQ(SaveOutcomes(whole.out), std::vector<std::string>(kBatchFiles, "Message Saved")) << whole.out;
  saved.insert(first.begin(), first.end());

  long killed = 0, finished = 0, saves_seen = 0, misses = 0;
  long one_post_us = run_us / kBatchFiles;  // kivopost posting one file, measured by each probe
  for (long round = 1; killed < kills && round <= 12 * kills; ++round) {
    std::string dir = tmp.Sub("batch" + std::to_string(round));
    std::vector<std::string> subjects = catalog.WriteBatch(dir, "r" + std::to_string(round), kBatchFiles);
    std::string out_path = tmp.Sub("out" + std::to_string(round));
    kivo_test::WriteString(out_path, "");  // the child may die before it opens it
    pid_t pid = StartWithOutput(BinPath("kivopost"), {"-A" + area.area_id(), dir + "/*.txt"}, out_path, in_tmp);
    ASSERT_GT(pid, 0);
    SleepMicroseconds(std::uniform_int_distribution<long>(0, run_us)(random));
    ChildEnd end = KillAndReap(pid);
    (end.killed ? killed : finished) += 1;
    // A batch that ended before the kill: kill sooner from now on. On a busy
    // machine the first batch may have taken far longer than the later ones, so
    // the window halves each time (never below one post, unless one post is all
    // it takes to miss again).
    if (!end.killed) {
      misses += 1;
      run_us = misses > 2 ? std::max(1000L, run_us / 2) : std::max(one_post_us, run_us / 2);
    }
    std::vector<std::string> outcomes = SaveOutcomes(kivo_test::ReadString(out_path));
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(outcomes.size()) + " saves reported");
    for (size_t i = 0; i < outcomes.size(); ++i) {
      ASSERT_EQ(outcomes[i], "Message Saved") << "round " << round << " file " << i;
      saved.insert(subjects[i]);
    }
    saves_seen += static_cast<long>(outcomes.size());
    if (outcomes.size() < subjects.size()) maybe.insert(subjects[outcomes.size()]);

    std::vector<std::string> problems = area.Check(Ordeal::kJustKilled);
    ASSERT_TRUE(problems.empty()) << "just killed:\n" << Join(problems);
    // Headers of every message; the texts of this and the last round (a kill
    // can only harm what its poster was writing), of all every 25 rounds.
    std::string recent = "r" + std::to_string(round), last = "r" + std::to_string(round - 1);
    auto text_of = [&](const std::string& subject) {
      return round % 25 == 0 || subject.starts_with(recent + "f") || subject.starts_with(last + "f") ||
             subject.starts_with("p");
    };
    std::string error;
    std::vector<ReadMessage> messages = ReadArea(area.area_id(), &error, text_of);
    ASSERT_EQ(error, "");
    std::vector<std::string> faults = CompareWithCatalog(messages, catalog, saved, maybe);
    ASSERT_TRUE(faults.empty()) << Join(faults);

    // The next poster saves at once, whatever the dead one held.
    std::string probe_dir = tmp.Sub("probe" + std::to_string(round));
    std::vector<std::string> probe = catalog.WriteBatch(probe_dir, "p" + std::to_string(round), 1);
    auto probe_started = std::chrono::steady_clock::now();
    kivo_test::RunResult next = kivo_test::Run(BinPath("kivopost"), {"-A" + area.area_id(), probe_dir + "/*.txt"}, in_tmp);
    one_post_us = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - probe_started).count());
    ASSERT_EQ(SaveOutcomes(next.out), std::vector<std::string>{"Message Saved"})
        << next.out << "a save in this process gives " << SaveCodeHere(area.area_id()) << "\n"
        << Join(area.Check(Ordeal::kNone));
    saved.insert(probe[0]);
    problems = area.Check(Ordeal::kKilledBefore);
    ASSERT_TRUE(problems.empty()) << "after the next save:\n" << Join(problems);
    faults = CompareWithCatalog(ReadArea(area.area_id(), nullptr, text_of), catalog, saved, maybe);
    ASSERT_TRUE(faults.empty()) << "after the next save:\n" << Join(faults);
  }
  EXPECT_EQ(killed, kills) << "too few kills met a running poster";
  // The whole area once more, strictly for what the kills allow.
  std::vector<std::string> faults = CompareWithCatalog(ReadArea(area.area_id()), catalog, saved, maybe);
  EXPECT_TRUE(faults.empty()) << Join(faults);
  RecordFigure("kills " + format + " killed=" + std::to_string(killed) + " finished=" + std::to_string(finished) +
               " saves_reported=" + std::to_string(saves_seen) + " messages=" + std::to_string(saved.size()));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, KilledPosters,
                         ::testing::Values("hudson", "jam", "squish", "fido", "ezycom"),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

}  // namespace
}  // namespace reliability
