// Locks and sharing holds of another process, and how long the retrying
// operations keep trying: a forked child holds a byte range (or a deny-write
// open) until the parent tells it to let go. The pauses between attempts go
// through the sleep seam, so they are counted instead of waited for.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "msgbase/shared_file.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

using kivo_test::TempDir;

// A child process that takes a hold with hold(), answers 'r' (held) or 'f', lets
// go when told and answers 'd'. It runs no test assertions.
class Holder {
 public:
  explicit Holder(const std::function<bool(SharedFile&)>& hold) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) {
      ADD_FAILURE() << "pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(down[1]);
      close(up[0]);
      SharedFile f;
      char c = hold(f) ? 'r' : 'f';
      (void)!write(up[1], &c, 1);
      if (read(down[0], &c, 1) == 1) {
        (void)CloseChecked(f);  // closing the handle drops its lock and its deny-write hold
        c = 'd';
        (void)!write(up[1], &c, 1);
      }
      _exit(0);
    }
    close(down[0]);
    close(up[1]);
    to_child_ = down[1];
    from_child_ = up[0];
  }
  ~Holder() {
    if (to_child_ >= 0) close(to_child_);
    if (from_child_ >= 0) close(from_child_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool Holds() { return Next() == 'r'; }
  bool Release() {
    const char c = 'g';
    return write(to_child_, &c, 1) == 1 && Next() == 'd';
  }

 private:
  char Next() {
    char c = 0;
    return read(from_child_, &c, 1) == 1 ? c : 0;
  }
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
};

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

bool OpenShared(SharedFile& f, const std::string& path, uint8_t mode) {
  return AssignChecked(f, path) && ResetRetry(f, 1, mode);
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
  Holder child([&](SharedFile& f) {
    return OpenShared(f, path_, kModeReadWriteDenyNone) && LockRegion(f, 406, 1) == 0;
  });
  ASSERT_TRUE(child.Holds());

  SharedFile f;
  ASSERT_TRUE(OpenShared(f, path_, kModeReadWriteDenyNone));
  EXPECT_EQ(LockRegion(f, 406, 1), 33);
  EXPECT_EQ(LockRegion(f, 400, 10), 33);  // an overlapping range is refused too
  EXPECT_EQ(LockRegion(f, 407, 1), 0);    // the byte beside it is free
  EXPECT_EQ(UnlockRegion(f, 407, 1), 0);

  PauseCounter pauses;
  pauses.act_at = 3;
  pauses.action = [&] { EXPECT_TRUE(child.Release()); };
  platform::ResetCounters();
  EXPECT_EQ(LockRegionRetry(f, 406, 1), 0);
  EXPECT_EQ(pauses.count, 3);
  EXPECT_EQ(platform::Counters().locks, 4u);  // three refusals, then the lock
  EXPECT_FALSE(pauses.wrong_delay);
  EXPECT_EQ(UnlockRegion(f, 406, 1), 0);
}

TEST_F(LockRetryTest, LockRegionRetryGivesUpWith33After150Attempts) {
  Holder child([&](SharedFile& f) {
    return OpenShared(f, path_, kModeReadWriteDenyNone) && LockRegion(f, 0, 1) == 0;
  });
  ASSERT_TRUE(child.Holds());

  SharedFile f;
  ASSERT_TRUE(OpenShared(f, path_, kModeReadWriteDenyNone));
  PauseCounter pauses;
  platform::ResetCounters();
  EXPECT_EQ(LockRegionRetry(f, 0, 1), 33);
  EXPECT_EQ(platform::Counters().locks, static_cast<uint64_t>(kRetryCount));
  EXPECT_EQ(pauses.count, kRetryCount - 1);  // a pause between two attempts
  EXPECT_FALSE(pauses.wrong_delay);
  ASSERT_TRUE(child.Release());
  EXPECT_EQ(LockRegion(f, 0, 1), 0);
}

TEST_F(LockRetryTest, LockRegionRetryWithoutAConflictDoesNotPause) {
  SharedFile f;
  ASSERT_TRUE(OpenShared(f, path_, kModeReadWriteDenyNone));
  PauseCounter pauses;
  EXPECT_EQ(LockRegionRetry(f, 0, 1), 0);
  EXPECT_EQ(pauses.count, 0);
  SharedFile closed;
  EXPECT_EQ(LockRegionRetry(closed, 0, 1), 6);  // no handle: reported at once
  EXPECT_EQ(pauses.count, 0);
}

TEST_F(LockRetryTest, ResetRetryWaitsForADenyWriteHold) {
  constexpr uint8_t kDenyWrite = 0x22;
  Holder child([&](SharedFile& f) { return OpenShared(f, path_, kDenyWrite); });
  ASSERT_TRUE(child.Holds());

  PauseCounter pauses;
  pauses.act_at = 2;
  pauses.action = [&] { EXPECT_TRUE(child.Release()); };
  SharedFile f;
  EXPECT_TRUE(OpenShared(f, path_, kDenyWrite));
  EXPECT_EQ(LastFileError(), 0);
  EXPECT_EQ(pauses.count, 2);
  EXPECT_FALSE(pauses.wrong_delay);
}

TEST_F(LockRetryTest, ResetRetryGivesUpWith5After150Attempts) {
  constexpr uint8_t kDenyWrite = 0x22;
  Holder child([&](SharedFile& f) { return OpenShared(f, path_, kDenyWrite); });
  ASSERT_TRUE(child.Holds());

  PauseCounter pauses;
  platform::ResetCounters();
  SharedFile f;
  EXPECT_FALSE(OpenShared(f, path_, kDenyWrite));
  EXPECT_EQ(LastFileError(), 5);
  EXPECT_FALSE(IsOpen(f));
  EXPECT_EQ(pauses.count, kRetryCount - 1);
  EXPECT_EQ(platform::Counters().opens, static_cast<uint64_t>(kRetryCount));
  ASSERT_TRUE(child.Release());
  EXPECT_TRUE(OpenShared(f, path_, kDenyWrite));
}

}  // namespace
}  // namespace msgbase
