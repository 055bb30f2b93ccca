// Locks held by another program: a poster waits while the holder lives, gives up
// after its 150 attempts without changing anything, and is never kept out by a
// holder that died (the locks are the handle's and go with the process).
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "msgbase/area/area_factory.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "tests/reliability/area_formats.h"
#include "tests/reliability/child_process.h"
#include "tests/reliability/lock_holder.h"
#include "tests/reliability/soak_settings.h"
#include "tests/reliability/text_batch.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace reliability {
namespace {

using kivo_test::BinPath;

uint16_t PostHere(const std::string& area_id, const std::string& subject) {
  msgbase::MsgBaseRef base;
  if (!msgbase::OpenMessageArea(area_id, base)) return 0xFFFF;
  base->BeginNewMessage();
  base->AppendLine("a message about " + subject);
  base->SetMailKind(0);
  base->PutFromName("Kivo");
  base->PutToName("All");
  base->PutSubject(subject);
  base->PutDateText("12-22-26");
  base->PutTimeText("10:30:00");
  base->PutLocalFlag(true);
  uint16_t code = base->SaveMessage();
  msgbase::CloseMessageArea(base);
  return code;
}

// What the holder does in its child: the format's update lock, or for Ezycom
// the deny-write hold on the board's text file that a writer keeps for its save.
std::function<bool()> TakeLock(const TestArea& area) {
  return [&area]() {
    if (area.format() == "ezycom") {
      auto* text = new platform::File;  // kept open until the child ends
      return text->Open(area.files_dir() + "/AREA1/MSGT007.BBS", platform::kOpenReadWriteDenyWrite).ok();
    }
    msgbase::MsgBaseRef* base = new msgbase::MsgBaseRef;  // kept until the child ends
    return msgbase::OpenMessageArea(area.area_id(), *base) && (*base)->LockArea();
  };
}

// Counts the pauses between two attempts instead of waiting them.
class CountedPauses {
 public:
  CountedPauses() {
    platform::SetSleepForTesting([this](unsigned ms) {
      ++pauses;
      EXPECT_EQ(ms, 100u);
    });
  }
  ~CountedPauses() { platform::SetSleepForTesting({}); }
  int pauses = 0;
};

class HeldLock : public ::testing::TestWithParam<std::string> {};

TEST_P(HeldLock, PosterGivesUpUnchangedWhileHeldAndSavesAtOnceWhenTheHolderDies) {
  kivo_test::TempDir tmp;
  TestArea area(GetParam(), tmp.path());
  ASSERT_EQ(PostHere(area.area_id(), "before"), 0);
  const auto files = area.Files();

  LockHolder holder(TakeLock(area));
  ASSERT_TRUE(holder.held());
  {
    CountedPauses counted;
    EXPECT_NE(PostHere(area.area_id(), "refused"), 0);
    EXPECT_EQ(counted.pauses, 149);  // 150 attempts
  }
  EXPECT_EQ(area.Files(), files);

  // The holder dies without giving anything back: nothing of its lock stays.
  holder.Kill();
  {
    CountedPauses counted;
    EXPECT_EQ(PostHere(area.area_id(), "after"), 0);
    EXPECT_EQ(counted.pauses, 0);
  }
  EXPECT_TRUE(area.Check(Ordeal::kNone).empty()) << ::testing::PrintToString(area.Check(Ordeal::kNone));
  std::vector<ReadMessage> messages = ReadArea(area.area_id());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].subject, "before");
  EXPECT_EQ(messages[1].subject, "after");
}

INSTANTIATE_TEST_SUITE_P(LockingFormats, HeldLock, ::testing::Values("hudson", "jam", "squish", "ezycom"),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

// kivopost while another program holds a JAM area's lock for a long time (a
// tosser working through a large packet): it waits, and saves once the lock is
// free. The long script also holds it past the 150 attempts (15 seconds).
class JamLockHeldLong : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PostHere(area_.area_id(), "before"), 0);
    catalog_.WriteBatch(tmp_.Sub("in"), "long", 1);
    in_tmp_.cwd = tmp_.path();
  }
  pid_t StartPoster() {
    return StartWithOutput(BinPath("kivopost"), {"-A" + area_.area_id(), tmp_.Sub("in") + "/*.txt"},
                           tmp_.Sub("out"), in_tmp_);
  }
  kivo_test::TempDir tmp_;
  TestArea area_{"jam", tmp_.path()};
  Catalog catalog_;
  kivo_test::RunOptions in_tmp_;
};

TEST_F(JamLockHeldLong, KivopostWaitsForTheHolderThenSaves) {
  const auto files = area_.Files();
  LockHolder holder(TakeLock(area_));
  ASSERT_TRUE(holder.held());
  pid_t poster = StartPoster();
  ASSERT_GT(poster, 0);
  SleepMicroseconds(1500 * 1000);
  int status = 0;
  EXPECT_EQ(::waitpid(poster, &status, WNOHANG), 0) << "kivopost did not wait for the lock";
  EXPECT_EQ(area_.Files(), files);
  holder.Release();
  ChildEnd end = Reap(poster);
  EXPECT_EQ(end.exit_code, 0);
  EXPECT_EQ(SaveOutcomes(kivo_test::ReadString(tmp_.Sub("out"))), std::vector<std::string>{"Message Saved"});
  EXPECT_TRUE(area_.Check(Ordeal::kNone).empty());
  std::vector<ReadMessage> messages = ReadArea(area_.area_id());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].subject, "before");
  EXPECT_EQ(messages[1].lines, *catalog_.LinesOf("longf000"));
}

TEST_F(JamLockHeldLong, KivopostGivesUpAfterItsAttemptsAndChangesNothing) {
  if (!SoakRun()) GTEST_SKIP() << "holds a lock for 15 seconds: the long scripts set KIVO_SOAK";
  const auto files = area_.Files();
  LockHolder holder(TakeLock(area_));
  ASSERT_TRUE(holder.held());
  pid_t poster = StartPoster();
  ChildEnd end = Reap(poster);  // about 15 seconds
  EXPECT_EQ(end.exit_code, 0);
  EXPECT_EQ(SaveOutcomes(kivo_test::ReadString(tmp_.Sub("out"))),
            std::vector<std::string>{"Error saving message"});
  EXPECT_EQ(area_.Files(), files);
  holder.Release();
}

}  // namespace
}  // namespace reliability
