// Open files: create, read, write, seek, size, truncate, and their failures.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::TempDir;
using platform::File;

TEST(FileIoTest, WriteSeekReadSizeTruncate) {
  TempDir dir;
  File f;
  ASSERT_TRUE(f.Create(dir.Sub("area.jdt")).ok());
  EXPECT_TRUE(f.is_open());
  EXPECT_EQ(f.path(), dir.Sub("area.jdt"));
  ASSERT_TRUE(f.Write("hello world", 11).ok());
  uint64_t pos = 0, size = 0;
  ASSERT_TRUE(f.Tell(&pos).ok());
  EXPECT_EQ(pos, 11u);
  ASSERT_TRUE(f.Seek(6).ok());
  char buf[16] = {};
  size_t got = 0;
  ASSERT_TRUE(f.Read(buf, sizeof buf, &got).ok());
  EXPECT_EQ(got, 5u);  // a short read at the end is no error
  EXPECT_EQ(std::string(buf, got), "world");
  ASSERT_TRUE(f.Read(buf, sizeof buf, &got).ok());
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(f.ReadExact(buf, 1).code(), 100);
  ASSERT_TRUE(f.Seek(0).ok());
  EXPECT_EQ(f.ReadExact(buf, 12).code(), 100);  // fewer bytes than the record

  // Writing past the end leaves zeros between.
  ASSERT_TRUE(f.Seek(20).ok());
  ASSERT_TRUE(f.Write("!", 1).ok());
  ASSERT_TRUE(f.Size(&size).ok());
  EXPECT_EQ(size, 21u);

  ASSERT_TRUE(f.Seek(3).ok());
  ASSERT_TRUE(f.Truncate(5).ok());
  ASSERT_TRUE(f.Size(&size).ok());
  EXPECT_EQ(size, 5u);
  ASSERT_TRUE(f.Tell(&pos).ok());
  EXPECT_EQ(pos, 3u);  // the position stays
  ASSERT_TRUE(f.Truncate(8).ok());
  EXPECT_TRUE(f.Commit().ok());
  EXPECT_TRUE(f.Close().ok());
  EXPECT_TRUE(f.Close().ok());
  EXPECT_EQ(kivo_test::ReadBytes(dir.Sub("area.jdt")),
            (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', 0, 0, 0}));
}

TEST(FileIoTest, CreateFindsAnExistingFileInAnyCaseAndEmptiesIt) {
  TempDir dir;
  kivo_test::WriteString(dir.Sub("KIVO.TXT"), "old report");
  File f;
  ASSERT_TRUE(f.Create(dir.Sub("kivo.txt")).ok());
  EXPECT_EQ(f.path(), dir.Sub("KIVO.TXT"));
  ASSERT_TRUE(f.Write("new", 3).ok());
  f.Close();
  EXPECT_EQ(kivo_test::ListDir(dir.path()), std::vector<std::string>{"KIVO.TXT"});
  EXPECT_EQ(kivo_test::ReadString(dir.Sub("KIVO.TXT")), "new");

  // A new file is created as spelled, in the existing directory found in any case.
  kivo_test::MakeDir(dir.Sub("LOGS"));
  ASSERT_TRUE(f.Create(dir.Sub("logs/Kivo.Log")).ok());
  EXPECT_EQ(f.path(), dir.Sub("LOGS/Kivo.Log"));
  EXPECT_EQ(f.Create(dir.Sub("nodir/kivo.log")).code(), 3);
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(f.Create(dir.Sub("LOGS")).code(), 5);  // a directory
}

TEST(FileIoTest, CreateExclusiveNeverTouchesAnExistingFile) {
  TempDir dir;
  kivo_test::WriteString(dir.Sub("00000001.MSG"), "keep");
  File f;
  EXPECT_EQ(f.CreateExclusive(dir.Sub("00000001.MSG")).code(), 5);
  EXPECT_EQ(f.CreateExclusive(dir.Sub("00000001.msg")).code(), 5);
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(kivo_test::ReadString(dir.Sub("00000001.MSG")), "keep");
  EXPECT_EQ(kivo_test::ListDir(dir.path()), std::vector<std::string>{"00000001.MSG"});

  ASSERT_TRUE(f.CreateExclusive(dir.Sub("private.tmp"), 0600).ok());
  struct stat st;
  ASSERT_EQ(stat(dir.Sub("private.tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileIoTest, AccessModesAreHonoured) {
  TempDir dir;
  kivo_test::WriteString(dir.Sub("lastread.bbs"), "abcd");
  File f;
  char c;
  ASSERT_TRUE(f.Open(dir.Sub("lastread.bbs"), platform::kOpenReadDenyNone).ok());
  EXPECT_EQ(f.Write("x", 1).code(), 5);  // read-only handle
  EXPECT_EQ(f.Truncate(0).code(), 5);
  ASSERT_TRUE(f.ReadExact(&c, 1).ok());
  ASSERT_TRUE(f.Open(dir.Sub("lastread.bbs"), 0x01).ok());  // write only
  size_t got = 0;
  EXPECT_EQ(f.Read(&c, 1, &got).code(), 5);
  ASSERT_TRUE(f.Open(dir.Sub("lastread.bbs"), platform::kOpenReadWriteDenyNone).ok());
  ASSERT_TRUE(f.Write("X", 1).ok());
  f.Close();
  EXPECT_EQ(kivo_test::ReadString(dir.Sub("lastread.bbs")), "Xbcd");

  // A directory is not a file to open.
  kivo_test::MakeDir(dir.Sub("AREA1"));
  platform::IoStatus s = f.Open(dir.Sub("area1"), platform::kOpenReadDenyNone);
  EXPECT_EQ(s.code(), 5);
  EXPECT_FALSE(s.sharing_conflict());
  EXPECT_FALSE(f.is_open());

  // A File that is not open.
  File closed;
  EXPECT_EQ(closed.Write("x", 1).code(), 6);
  EXPECT_EQ(closed.Read(&c, 1, &got).code(), 6);
  EXPECT_EQ(closed.Seek(0).code(), 6);
  uint64_t v;
  EXPECT_EQ(closed.Size(&v).code(), 6);
}

TEST(FileIoTest, MovedFileKeepsItsDescriptorAndClosesOnce) {
  TempDir dir;
  File a;
  ASSERT_TRUE(a.Create(dir.Sub("a.txt")).ok());
  File b(std::move(a));
  EXPECT_FALSE(a.is_open());
  ASSERT_TRUE(b.Write("ok", 2).ok());
  File c;
  ASSERT_TRUE(c.Create(dir.Sub("c.txt")).ok());
  c = std::move(b);  // c's own file is closed, b's taken over
  EXPECT_EQ(c.path(), dir.Sub("a.txt"));
  ASSERT_TRUE(c.Write("!", 1).ok());
  c.Close();
  EXPECT_EQ(kivo_test::ReadString(dir.Sub("a.txt")), "ok!");
}

// The open flags of our descriptor for path, from /proc/self/fdinfo; -1 when none.
long OpenFlagsOf(const std::string& path) {
  std::vector<std::string> fds = kivo_test::ListDir("/proc/self/fd");
  for (const std::string& fd : fds) {
    char target[4096];
    ssize_t n = readlink(("/proc/self/fd/" + fd).c_str(), target, sizeof target);
    if (n <= 0 || std::string(target, static_cast<size_t>(n)) != path) continue;
    std::ifstream info("/proc/self/fdinfo/" + fd);
    std::string key;
    while (info >> key) {
      if (key == "flags:") {
        std::string octal;
        info >> octal;
        return std::stol(octal, nullptr, 8);
      }
    }
  }
  return -1;
}

TEST(FileIoTest, EveryOpenClosesOnExec) {
  TempDir dir;
  const std::string path = dir.Sub("kivo.cfg");
  kivo_test::WriteString(path, "x");
  File f;
  for (uint8_t mode : {platform::kOpenReadDenyNone, platform::kOpenReadWriteDenyNone,
                       platform::kOpenReadWriteDenyWrite}) {
    ASSERT_TRUE(f.Open(path, mode).ok());
    long flags = OpenFlagsOf(path);
    ASSERT_GE(flags, 0);
    EXPECT_NE(flags & O_CLOEXEC, 0) << "mode " << int(mode);
  }
  ASSERT_TRUE(f.Create(path).ok());
  EXPECT_NE(OpenFlagsOf(path) & O_CLOEXEC, 0);
  ASSERT_TRUE(f.CreateExclusive(dir.Sub("new.txt")).ok());
  EXPECT_NE(OpenFlagsOf(dir.Sub("new.txt")) & O_CLOEXEC, 0);
}

// Runs body in a forked child with RLIMIT_FSIZE at limit bytes; the child's exit
// code is body's result. Returns the exit code, or -signal when a signal ended it.
int InChildWithFileSizeLimit(rlim_t limit, int (*body)(const std::string&), const std::string& path) {
  pid_t pid = fork();
  if (pid == 0) {
    struct rlimit rl = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(99);
    _exit(body(path));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WEXITSTATUS(status);
}

TEST(FileIoTest, WriteBeyondTheFileSizeLimitIsADiskWriteError) {
  TempDir dir;
  // A write wholly beyond the limit.
  EXPECT_EQ(InChildWithFileSizeLimit(
                1000,
                [](const std::string& path) -> int {
                  File f;
                  if (!f.Create(path).ok()) return 90;
                  std::vector<char> block(1000, 'a');
                  if (!f.Write(block.data(), block.size()).ok()) return 91;  // up to the limit: fine
                  return f.Write("b", 1).code();
                },
                dir.Sub("full.txt")),
            101);
  EXPECT_EQ(kivo_test::ReadBytes(dir.Sub("full.txt")).size(), 1000u);

  // A write that the limit cuts short.
  EXPECT_EQ(InChildWithFileSizeLimit(
                1000,
                [](const std::string& path) -> int {
                  File f;
                  if (!f.Create(path).ok()) return 90;
                  std::vector<char> block(600, 'a');
                  if (!f.Write(block.data(), block.size()).ok()) return 91;
                  return f.Write(block.data(), block.size()).code();
                },
                dir.Sub("short.txt")),
            101);

  // Extending the file past the limit.
  EXPECT_EQ(InChildWithFileSizeLimit(
                1000,
                [](const std::string& path) -> int {
                  File f;
                  if (!f.Create(path).ok()) return 90;
                  return f.Truncate(5000).code();
                },
                dir.Sub("extend.txt")),
            101);
}

TEST(FileIoTest, TwoHandlesKeepTheirOwnPositions) {
  TempDir dir;
  File a, b;
  ASSERT_TRUE(a.Create(dir.Sub("area.sqd")).ok());
  ASSERT_TRUE(a.Write("0123456789", 10).ok());
  ASSERT_TRUE(b.Open(dir.Sub("area.sqd"), platform::kOpenReadWriteDenyNone).ok());
  ASSERT_TRUE(b.Seek(2).ok());
  ASSERT_TRUE(b.Write("ab", 2).ok());
  ASSERT_TRUE(a.Write("XY", 2).ok());  // a goes on at its own end
  char buf[8] = {};
  size_t got = 0;
  ASSERT_TRUE(b.Read(buf, 3, &got).ok());
  EXPECT_EQ(std::string(buf, got), "456");
  uint64_t at = 0;
  ASSERT_TRUE(b.Tell(&at).ok());
  EXPECT_EQ(at, 7u);
  EXPECT_EQ(kivo_test::ReadString(dir.Sub("area.sqd")), "01ab456789XY");

  // Reading past the end: one call finds the short rest, the next finds nothing.
  platform::ResetCounters();
  ASSERT_TRUE(b.Read(buf, sizeof buf, &got).ok());
  EXPECT_EQ(std::string(buf, got), "789XY");
  EXPECT_EQ(platform::Counters().reads, 1u);
  ASSERT_TRUE(b.Read(buf, sizeof buf, &got).ok());
  EXPECT_EQ(got, 0u);
}

TEST(FileIoTest, APipeIsReadAndWrittenWhereItStands) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.Sub("fifo").c_str(), 0600), 0);
  File f;  // read-write: opening a FIFO so does not wait for a partner
  ASSERT_TRUE(f.Open(dir.Sub("fifo"), platform::kOpenReadWriteDenyNone).ok());
  ASSERT_TRUE(f.Seek(5).ok());
  ASSERT_TRUE(f.Write("abc", 3).ok());
  char buf[4] = {};
  size_t got = 0;
  ASSERT_TRUE(f.Read(buf, 3, &got).ok());
  EXPECT_EQ(std::string(buf, got), "abc");
  EXPECT_FALSE(f.Seek(0).ok());  // a pipe has no positions
}

TEST(FileIoTest, CallsAreCounted) {
  TempDir dir;
  File f;
  ASSERT_TRUE(f.Create(dir.Sub("count.dat")).ok());
  platform::ResetCounters();
  char buf[4];
  size_t got;
  ASSERT_TRUE(f.Write("abcd", 4).ok());
  ASSERT_TRUE(f.Seek(0).ok());
  ASSERT_TRUE(f.Read(buf, 4, &got).ok());
  ASSERT_TRUE(f.Lock(0, 1).ok());
  ASSERT_TRUE(f.Unlock(0, 1).ok());
  const platform::FsCounters& c = platform::Counters();
  EXPECT_EQ(c.writes, 1u);
  EXPECT_EQ(c.bytes_written, 4u);
  EXPECT_EQ(c.seeks, 0u);  // the handle keeps its position: moving it is no system call
  EXPECT_EQ(c.reads, 1u);
  EXPECT_EQ(c.locks, 2u);
  EXPECT_EQ(c.opens, 0u);
  EXPECT_EQ(c.directory_scans, 0u);
}

}  // namespace
