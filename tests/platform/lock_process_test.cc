// Byte-range locks and the deny-write open, against real other processes and
// between handles of one process.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "tests/support/holder_process.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::TempDir;
using platform::File;

using kivo_test::HolderProcess;

class LockTest : public ::testing::Test {
 protected:
  void SetUp() override { kivo_test::WriteString(path_, std::string(200, 'x')); }
  TempDir dir_;
  std::string path_ = dir_.Sub("AREA.SQD");
};

TEST_F(LockTest, RangeHeldByAnotherProcessIsRefusedUntilReleased) {
  File child_file;
  HolderProcess child(
      [&] {
        return child_file.Open(path_, platform::kOpenReadWriteDenyNone).ok() && child_file.Lock(100, 10).ok();
      },
      [&] { child_file.Unlock(100, 10); });
  ASSERT_TRUE(child.Holds());

  File f;
  ASSERT_TRUE(f.Open(dir_.Sub("area.sqd"), platform::kOpenReadWriteDenyNone).ok());
  EXPECT_EQ(f.Lock(100, 10).code(), 33);
  EXPECT_EQ(f.Lock(109, 1).code(), 33);
  EXPECT_EQ(f.Lock(95, 6).code(), 33);
  EXPECT_EQ(f.Lock(100, 10, /*exclusive=*/false).code(), 33);
  // The bytes next to the held range are free.
  EXPECT_TRUE(f.Lock(110, 5).ok());
  EXPECT_TRUE(f.Lock(90, 10).ok());
  EXPECT_TRUE(f.Unlock(90, 25).ok());

  ASSERT_TRUE(child.Release());
  EXPECT_TRUE(f.Lock(100, 10).ok());
}

TEST_F(LockTest, LockOfAProcessThatDiesGoesWithIt) {
  File child_file;
  HolderProcess child(
      [&] { return child_file.Open(path_, platform::kOpenReadWriteDenyNone).ok() && child_file.Lock(0, 1).ok(); },
      [] {});
  ASSERT_TRUE(child.Holds());
  File f;
  ASSERT_TRUE(f.Open(path_, platform::kOpenReadWriteDenyNone).ok());
  EXPECT_EQ(f.Lock(0, 1).code(), 33);
  child.Kill();
  EXPECT_TRUE(f.Lock(0, 1).ok());
}

TEST_F(LockTest, ConflictsWithClassicLocksOfOtherPrograms) {
  // Another Linux program locking the same byte with a classic fcntl lock.
  int fd = -1;
  HolderProcess child(
      [&] {
        fd = open(path_.c_str(), O_RDWR);
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 1;
        return fd >= 0 && fcntl(fd, F_SETLK, &fl) == 0;
      },
      [&] { close(fd); });
  ASSERT_TRUE(child.Holds());
  File f;
  ASSERT_TRUE(f.Open(path_, platform::kOpenReadWriteDenyNone).ok());
  EXPECT_EQ(f.Lock(0, 1).code(), 33);
  ASSERT_TRUE(child.Release());
  EXPECT_TRUE(f.Lock(0, 1).ok());

  // And the other way round: our lock keeps the classic locker out.
  int result = -1;
  HolderProcess other(
      [&] {
        int fd2 = open(path_.c_str(), O_RDWR);
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 1;
        result = fcntl(fd2, F_SETLK, &fl);
        return result != 0 && (errno == EAGAIN || errno == EACCES);
      },
      [] {});
  EXPECT_TRUE(other.Holds()) << "the classic lock was not refused";
}

TEST_F(LockTest, HandlesOfOneProcessExcludeEachOther) {
  File a, b, c;
  ASSERT_TRUE(a.Open(path_, platform::kOpenReadWriteDenyNone).ok());
  ASSERT_TRUE(b.Open(path_, platform::kOpenReadWriteDenyNone).ok());
  ASSERT_TRUE(a.Lock(0, 1).ok());
  EXPECT_EQ(b.Lock(0, 1).code(), 33);

  // Closing a third handle of the same file does not drop a's lock.
  ASSERT_TRUE(c.Open(path_, platform::kOpenReadDenyNone).ok());
  ASSERT_TRUE(c.Close().ok());
  EXPECT_EQ(b.Lock(0, 1).code(), 33);

  // Another process sees the lock too. (The forked child shares a's open file
  // description until it ends, so it must be gone before a's close is tried.)
  {
    File child_file;
    HolderProcess child(
        [&] { return child_file.Open(path_, platform::kOpenReadWriteDenyNone).ok() && child_file.Lock(0, 1).ok(); },
        [] {});
    EXPECT_FALSE(child.Holds());
  }

  // The lock goes with the handle's close.
  ASSERT_TRUE(a.Close().ok());
  EXPECT_TRUE(b.Lock(0, 1).ok());
}

TEST_F(LockTest, SharedLocksShareAndKeepExclusiveOnesOut) {
  File a, b, reader;
  ASSERT_TRUE(a.Open(path_, platform::kOpenReadWriteDenyNone).ok());
  ASSERT_TRUE(b.Open(path_, platform::kOpenReadWriteDenyNone).ok());
  ASSERT_TRUE(reader.Open(path_, platform::kOpenReadDenyNone).ok());
  EXPECT_TRUE(a.Lock(0, 10, false).ok());
  EXPECT_TRUE(reader.Lock(0, 10, false).ok());
  EXPECT_EQ(b.Lock(5, 1).code(), 33);
  EXPECT_TRUE(a.Unlock(0, 10).ok());
  EXPECT_TRUE(reader.Unlock(0, 10).ok());
  // A handle open for reading only can still lock a range against writers.
  EXPECT_TRUE(reader.Lock(0, 10).ok());
  EXPECT_EQ(b.Lock(0, 1).code(), 33);
  EXPECT_TRUE(reader.Unlock(0, 10).ok());
  EXPECT_TRUE(b.Lock(0, 1).ok());
}

TEST_F(LockTest, LocksOnAClosedFileAndEmptyRanges) {
  File f;
  EXPECT_EQ(f.Lock(0, 1).code(), 6);
  EXPECT_EQ(f.Unlock(0, 1).code(), 6);
  ASSERT_TRUE(f.Open(path_, platform::kOpenReadWriteDenyNone).ok());
  EXPECT_TRUE(f.Lock(0, 0).ok());
  // Ranges far beyond the end of the file are lockable, as on DOS.
  EXPECT_TRUE(f.Lock(0x7FFFFFFF, 1).ok());
  EXPECT_TRUE(f.Lock(UINT64_MAX - 1, 10).ok());
  File g;
  ASSERT_TRUE(g.Open(path_, platform::kOpenReadWriteDenyNone).ok());
  EXPECT_EQ(g.Lock(0x7FFFFFFF, 1).code(), 33);
  EXPECT_TRUE(g.Lock(0, 1).ok());  // the empty range locked nothing
}

TEST_F(LockTest, DenyWriteOpenConflictIsASharingConflictUntilTheHolderCloses) {
  File holder;
  ASSERT_TRUE(holder.Open(path_, platform::kOpenReadWriteDenyWrite).ok());
  File second;
  platform::IoStatus s = second.Open(path_, platform::kOpenReadWriteDenyWrite);
  EXPECT_EQ(s.code(), 5);
  EXPECT_TRUE(s.sharing_conflict());
  EXPECT_FALSE(second.is_open());
  s = second.Open(path_, platform::kOpenReadDenyWrite);
  EXPECT_EQ(s.code(), 5);
  EXPECT_TRUE(s.sharing_conflict());
  // Deny-none opens are plain opens.
  EXPECT_TRUE(second.Open(path_, platform::kOpenReadWriteDenyNone).ok());
  EXPECT_TRUE(second.Close().ok());

  ASSERT_TRUE(holder.Close().ok());
  EXPECT_TRUE(second.Open(path_, platform::kOpenReadWriteDenyWrite).ok());
}

TEST_F(LockTest, DenyWriteOpensForReadingShareTheFile) {
  File r1, r2, w;
  ASSERT_TRUE(r1.Open(path_, platform::kOpenReadDenyWrite).ok());
  EXPECT_TRUE(r2.Open(path_, platform::kOpenReadDenyWrite).ok());
  platform::IoStatus s = w.Open(path_, platform::kOpenReadWriteDenyWrite);
  EXPECT_EQ(s.code(), 5);
  EXPECT_TRUE(s.sharing_conflict());
}

TEST_F(LockTest, DenyWriteOpenAgainstAnotherProcess) {
  File child_file;
  HolderProcess child([&] { return child_file.Open(path_, platform::kOpenReadWriteDenyWrite).ok(); },
                      [&] { child_file.Close(); });
  ASSERT_TRUE(child.Holds());
  File f;
  platform::IoStatus s = f.Open(dir_.Sub("Area.Sqd"), platform::kOpenReadWriteDenyWrite);
  EXPECT_EQ(s.code(), 5);
  EXPECT_TRUE(s.sharing_conflict());
  // A byte-range lock of someone else also keeps the deny-write open out.
  ASSERT_TRUE(child.Release());
  ASSERT_TRUE(f.Open(path_, platform::kOpenReadWriteDenyWrite).ok());

  File child_file2;
  HolderProcess locker(
      [&] { return child_file2.Open(path_, platform::kOpenReadWriteDenyNone).ok() && child_file2.Lock(0, 1).ok(); },
      [] {});
  EXPECT_FALSE(locker.Holds()) << "the whole-file hold of the deny-write open was not seen";

  File missing;
  s = missing.Open(dir_.Sub("nothere.txt"), platform::kOpenReadWriteDenyWrite);
  EXPECT_EQ(s.code(), 2);
  EXPECT_FALSE(s.sharing_conflict());
}

}  // namespace
