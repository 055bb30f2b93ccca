// Locks and sharing holds of another process, and how long the retrying
// operations keep trying: a forked child holds a byte range (or a deny-write
// open) until the parent tells it to let go. The pauses between attempts go
// through the sleep seam, so they are counted instead of waited for.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "msgbase/shared_file.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "tests/support/holder_process.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

using kivo_test::TempDir;

// The sleep seam: counts pauses, checks their length, and can run an action at
// a given pause (the other program letting go while we wait).
class PauseCounter {
 public:
  PauseCounter() {
    platform::SetSleepForTesting([this](unsigned ms) {
      ++count;
      if (ms != kLockRetryDelayMs) wrong_delay = true;
      if (count == act_at && action) action();
    });
  }
  ~PauseCounter() { platform::SetSleepForTesting({}); }
  int count = 0;
  bool wrong_delay = false;
  int act_at = -1;
  std::function<void()> action;
};

Status OpenShared(SharedFile& f, const std::string& path, uint8_t mode) {
  (void)AssignChecked(f, path);
  return ResetRetry(f, 1, mode);
}

class LockRetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.Sub("msginfo.bbs");
    kivo_test::WriteString(path_, std::string(512, 'i'));
  }
  TempDir dir_;
  std::string path_;
};

TEST_F(LockRetryTest, LockRegionRetryGetsTheLockOnceTheOtherProgramLetsGo) {
  SharedFile held;  // the child's copy holds; closing it lets go
  kivo_test::HolderProcess child([&] {
    return OpenShared(held, path_, kModeReadWriteDenyNone).ok() && LockRegion(held, 406, 1).code() == 0;
  }, [&] { (void)CloseChecked(held); });
  ASSERT_TRUE(child.Holds());

  SharedFile f;
  ASSERT_TRUE(OpenShared(f, path_, kModeReadWriteDenyNone));
  EXPECT_EQ(LockRegion(f, 406, 1).code(), 33);
  EXPECT_EQ(LockRegion(f, 400, 10).code(), 33);  // an overlapping range is refused too
  EXPECT_EQ(LockRegion(f, 407, 1).code(), 0);    // the byte beside it is free
  EXPECT_EQ(UnlockRegion(f, 407, 1).code(), 0);

  PauseCounter pauses;
  pauses.act_at = 3;
  pauses.action = [&] { EXPECT_TRUE(child.Release()); };
  platform::ResetCounters();
  EXPECT_EQ(LockRegionRetry(f, 406, 1).code(), 0);
  EXPECT_EQ(pauses.count, 3);
  EXPECT_EQ(platform::Counters().locks, 4u);  // three refusals, then the lock
  EXPECT_FALSE(pauses.wrong_delay);
  EXPECT_EQ(UnlockRegion(f, 406, 1).code(), 0);
}

TEST_F(LockRetryTest, LockRegionRetryGivesUpWith33After150Attempts) {
  SharedFile held;  // the child's copy holds; closing it lets go
  kivo_test::HolderProcess child([&] {
    return OpenShared(held, path_, kModeReadWriteDenyNone).ok() && LockRegion(held, 0, 1).code() == 0;
  }, [&] { (void)CloseChecked(held); });
  ASSERT_TRUE(child.Holds());

  SharedFile f;
  ASSERT_TRUE(OpenShared(f, path_, kModeReadWriteDenyNone));
  PauseCounter pauses;
  platform::ResetCounters();
  EXPECT_EQ(LockRegionRetry(f, 0, 1).code(), 33);
  EXPECT_EQ(platform::Counters().locks, static_cast<uint64_t>(kRetryCount));
  EXPECT_EQ(pauses.count, kRetryCount - 1);  // a pause between two attempts
  EXPECT_FALSE(pauses.wrong_delay);
  ASSERT_TRUE(child.Release());
  EXPECT_EQ(LockRegion(f, 0, 1).code(), 0);
}

TEST_F(LockRetryTest, LockRegionRetryWithoutAConflictDoesNotPause) {
  SharedFile f;
  ASSERT_TRUE(OpenShared(f, path_, kModeReadWriteDenyNone));
  PauseCounter pauses;
  EXPECT_EQ(LockRegionRetry(f, 0, 1).code(), 0);
  EXPECT_EQ(pauses.count, 0);
  SharedFile closed;
  EXPECT_EQ(LockRegionRetry(closed, 0, 1).code(), 6);  // no handle: reported at once
  EXPECT_EQ(pauses.count, 0);
}

TEST_F(LockRetryTest, ResetRetryWaitsForADenyWriteHold) {
  constexpr uint8_t kDenyWrite = 0x22;
  SharedFile held;  // the child's copy holds; closing it lets go
  kivo_test::HolderProcess child([&] { return OpenShared(held, path_, kDenyWrite).ok(); }, [&] { (void)CloseChecked(held); });
  ASSERT_TRUE(child.Holds());

  PauseCounter pauses;
  pauses.act_at = 2;
  pauses.action = [&] { EXPECT_TRUE(child.Release()); };
  SharedFile f;
  const Status opened = OpenShared(f, path_, kDenyWrite);
  EXPECT_TRUE(opened);
  EXPECT_EQ(opened.code(), 0);
  EXPECT_EQ(pauses.count, 2);
  EXPECT_FALSE(pauses.wrong_delay);
}

TEST_F(LockRetryTest, ResetRetryGivesUpWith5After150Attempts) {
  constexpr uint8_t kDenyWrite = 0x22;
  SharedFile held;  // the child's copy holds; closing it lets go
  kivo_test::HolderProcess child([&] { return OpenShared(held, path_, kDenyWrite).ok(); }, [&] { (void)CloseChecked(held); });
  ASSERT_TRUE(child.Holds());

  PauseCounter pauses;
  platform::ResetCounters();
  SharedFile f;
  const Status opened = OpenShared(f, path_, kDenyWrite);
  EXPECT_EQ(opened.code(), 5);
  EXPECT_TRUE(opened.held());
  EXPECT_FALSE(IsOpen(f));
  EXPECT_EQ(pauses.count, kRetryCount - 1);
  EXPECT_EQ(platform::Counters().opens, static_cast<uint64_t>(kRetryCount));
  ASSERT_TRUE(child.Release());
  EXPECT_TRUE(OpenShared(f, path_, kDenyWrite));
}

}  // namespace
}  // namespace msgbase
