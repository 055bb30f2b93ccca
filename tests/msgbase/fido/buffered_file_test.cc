// BufferedFile against real files: when it touches the disk, what it reads and
// writes, and that a lost write-back is never reported as a whole file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "msgbase/fido/buffered_file.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

using kivo_test::ReadBytes;
using kivo_test::TempDir;
using kivo_test::WriteBytes;

constexpr uint8_t kRW = platform::kOpenReadWriteDenyNone;

std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return v;
}

TEST(BufferedFile, HeaderAndTextOfANewMessageReachTheDiskInOneWrite) {
  TempDir dir;
  BufferedFile f(4000);
  ASSERT_TRUE(f.ok());
  ASSERT_TRUE(f.OpenFile(dir.Sub("new"), kRW));
  platform::ResetCounters();
  uint8_t zeros[190] = {};
  ASSERT_TRUE(f.SeekTo(0));
  ASSERT_TRUE(f.WriteBytes(zeros, sizeof zeros));
  for (int i = 0; i < 500; ++i) {
    uint8_t b = static_cast<uint8_t>('a' + i % 26);
    ASSERT_TRUE(f.WriteBytes(&b, 1));
  }
  EXPECT_EQ(0u, platform::Counters().writes);
  EXPECT_EQ(0u, platform::Counters().bytes_written);
  EXPECT_EQ(690u, f.CurrentPos());
  ASSERT_TRUE(f.CloseFile());
  EXPECT_EQ(1u, platform::Counters().writes);
  EXPECT_EQ(690u, platform::Counters().bytes_written);
  std::vector<uint8_t> disk = ReadBytes(dir.Sub("new"));
  ASSERT_EQ(690u, disk.size());
  EXPECT_EQ(0, disk[189]);
  EXPECT_EQ('a', disk[190]);
  EXPECT_EQ('a' + 499 % 26, disk[689]);
}

TEST(BufferedFile, WritingPastTheWindowWritesBack3999BytesAndMovesOn) {
  TempDir dir;
  const std::string path = dir.Sub("long");
  BufferedFile f(4000);
  ASSERT_TRUE(f.OpenFile(path, kRW));
  platform::ResetCounters();
  std::vector<uint8_t> data = Pattern(5000, 3);
  for (size_t i = 0; i < data.size(); ++i) {
    ASSERT_TRUE(f.WriteBytes(&data[i], 1));
    if (i == 3997) {
      EXPECT_EQ(0u, platform::Counters().bytes_written);  // the position is not yet 3999
    }
    if (i == 3998) {
      // The position has reached 3999: the first 3999 bytes are on disk.
      EXPECT_EQ(3999u, platform::Counters().bytes_written);
      platform::DirEntry e;
      ASSERT_TRUE(platform::StatPath(path, &e).ok());
      EXPECT_EQ(3999u, e.size);
    }
  }
  EXPECT_EQ(3999u, f.FileLength());
  ASSERT_TRUE(f.CloseFile());
  EXPECT_EQ(5000u, platform::Counters().bytes_written);  // 3999, then the window from 3999
  EXPECT_EQ(data, ReadBytes(path));
}

TEST(BufferedFile, PartialOverwriteReadsTheWindowBackFirst) {
  TempDir dir;
  const std::string path = dir.Sub("six");
  std::vector<uint8_t> data = Pattern(6000, 11);
  WriteBytes(path, data);
  BufferedFile f(4000);
  ASSERT_TRUE(f.OpenFile(path, kRW));
  uint8_t b;
  uint16_t got = 0;
  ASSERT_TRUE(f.SeekTo(5500));  // the window stands elsewhere
  ASSERT_TRUE(f.ReadBytes(&b, 1, &got));
  ASSERT_EQ(1, got);
  EXPECT_EQ(data[5500], b);
  platform::ResetCounters();
  const uint8_t ten[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  ASSERT_TRUE(f.SeekTo(0));
  ASSERT_TRUE(f.WriteBytes(ten, sizeof ten));
  EXPECT_EQ(0u, platform::Counters().bytes_written);
  EXPECT_GE(platform::Counters().reads, 1u);
  ASSERT_TRUE(f.CloseFile());
  EXPECT_EQ(4000u, platform::Counters().bytes_written);
  std::memcpy(data.data(), ten, sizeof ten);
  EXPECT_EQ(data, ReadBytes(path));
}

TEST(BufferedFile, ReadingAtTheLastByteAndPastTheEnd) {
  TempDir dir;
  const std::string path = dir.Sub("f");
  std::vector<uint8_t> data = Pattern(700, 5);
  WriteBytes(path, data);
  for (uint32_t at : {699u, 700u, 701u, 3998u, 3999u, 5000u}) {
    BufferedFile f(4000);
    ASSERT_TRUE(f.OpenFile(path, kRW));
    uint8_t buf[16];
    uint16_t got = 99;
    ASSERT_TRUE(f.SeekTo(at));
    EXPECT_TRUE(f.ReadBytes(buf, sizeof buf, &got));
    if (at == 699) {
      ASSERT_EQ(1, got);
      EXPECT_EQ(data[699], buf[0]);
    } else {
      EXPECT_EQ(0, got) << at;
    }
    // Reading past the end claims nothing: the start still reads as on disk.
    ASSERT_TRUE(f.SeekTo(0));
    ASSERT_TRUE(f.ReadBytes(buf, sizeof buf, &got));
    ASSERT_EQ(16, got);
    EXPECT_EQ(0, std::memcmp(buf, data.data(), 16)) << at;
    ASSERT_TRUE(f.CloseFile());
  }
  EXPECT_EQ(data, ReadBytes(path));  // reading changed nothing
}

TEST(BufferedFile, WritingPastTheEndOfAShortFileKeepsItsBytes) {
  // A short file whose header fields are written past its end: the bytes it
  // had stay, and the gap between reads as zeros.
  TempDir dir;
  const std::string path = dir.Sub("short");
  WriteBytes(path, {'a', 'b', 'c', 'd'});
  BufferedFile f(4000);
  ASSERT_TRUE(f.OpenFile(path, kRW));
  uint8_t b = 0;
  uint16_t got = 0;
  ASSERT_TRUE(f.SeekTo(186));
  ASSERT_TRUE(f.ReadBytes(&b, 1, &got));
  EXPECT_EQ(0, got);
  b = 0x04;
  ASSERT_TRUE(f.SeekTo(186));
  ASSERT_TRUE(f.WriteBytes(&b, 1));
  ASSERT_TRUE(f.CloseFile());
  std::vector<uint8_t> disk = ReadBytes(path);
  ASSERT_EQ(187u, disk.size());
  EXPECT_EQ('a', disk[0]);
  EXPECT_EQ('d', disk[3]);
  for (size_t i = 4; i < 186; ++i) ASSERT_EQ(0, disk[i]) << i;
  EXPECT_EQ(0x04, disk[186]);
}

// Random reads, writes and seeks through small and real windows, against a
// plain byte vector.
TEST(BufferedFile, AgreesWithAPlainByteArrayUnderRandomAccess) {
  for (uint16_t window : {7, 16, 100, 4000}) {
    for (size_t initial : {0u, 5u, 300u, 9000u}) {
      TempDir dir;
      const std::string path = dir.Sub("r");
      std::vector<uint8_t> model = Pattern(initial, static_cast<uint8_t>(window));
      WriteBytes(path, model);
      BufferedFile f(window);
      ASSERT_TRUE(f.OpenFile(path, kRW));
      std::mt19937 rng(window * 31 + static_cast<unsigned>(initial));
      for (int step = 0; step < 1500; ++step) {
        const uint32_t limit = static_cast<uint32_t>(model.size()) + 50;
        const uint32_t at = rng() % limit;
        const uint16_t n = static_cast<uint16_t>(1 + rng() % (rng() % 4 == 0 ? 3 * window : 12));
        ASSERT_TRUE(f.SeekTo(at));
        if (rng() % 2) {
          std::vector<uint8_t> src(n);
          for (auto& c : src) c = static_cast<uint8_t>(rng());
          ASSERT_TRUE(f.WriteBytes(src.data(), n));
          if (model.size() < at + n) model.resize(at + n, 0);
          std::memcpy(model.data() + at, src.data(), n);
          ASSERT_EQ(at + n, f.CurrentPos());
        } else {
          std::vector<uint8_t> dst(n, 0xAA);
          uint16_t got = 0;
          ASSERT_TRUE(f.ReadBytes(dst.data(), n, &got));
          const size_t expect = at >= model.size() ? 0 : std::min<size_t>(n, model.size() - at);
          ASSERT_EQ(expect, got) << "window " << window << " step " << step << " at " << at;
          ASSERT_EQ(0, std::memcmp(dst.data(), model.data() + at, got)) << "step " << step;
        }
      }
      ASSERT_TRUE(f.CloseFile());
      ASSERT_EQ(model, ReadBytes(path)) << "window " << window << " initial " << initial;
    }
  }
}

// Lowers the file size limit of this process for one test; writes past it
// fail with EFBIG (the platform ignores SIGXFSZ).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    struct rlimit r = saved_;
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() { Lift(); }
  void Lift() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  struct rlimit saved_;
};

TEST(BufferedFile, AWriteBackLostWhileTheWindowMovesFailsTheClose) {
  TempDir dir;
  const std::string path = dir.Sub("lost");
  BufferedFile f(4000);
  ASSERT_TRUE(f.OpenFile(path, kRW));
  std::vector<uint8_t> data = Pattern(5000, 1);
  {
    FileSizeLimit limit(2000);
    bool all_ok = true;
    for (uint8_t b : data) all_ok = f.WriteBytes(&b, 1) && all_ok;
    EXPECT_FALSE(all_ok);  // the write-back at 3999 could not be made whole
    limit.Lift();
    // The last window (3999..4999) can be written now, but bytes 2000..3998
    // never reached the disk: the close must say so.
    EXPECT_FALSE(f.CloseFile());
    EXPECT_NE(0, f.LastFileError());
  }
  EXPECT_FALSE(f.is_open());
  // The object opens the next file normally.
  ASSERT_TRUE(f.OpenFile(dir.Sub("next"), kRW));
  uint8_t b = 'x';
  ASSERT_TRUE(f.WriteBytes(&b, 1));
  EXPECT_TRUE(f.CloseFile());
}

TEST(BufferedFile, AFailedWriteBackAtCloseFailsTheClose) {
  TempDir dir;
  BufferedFile f(4000);
  ASSERT_TRUE(f.OpenFile(dir.Sub("c"), kRW));
  std::vector<uint8_t> data = Pattern(3000, 2);
  ASSERT_TRUE(f.WriteBytes(data.data(), static_cast<uint16_t>(data.size())));
  FileSizeLimit limit(100);
  EXPECT_FALSE(f.CloseFile());
  EXPECT_EQ(101, f.LastFileError());
}

TEST(BufferedFile, OpeningCreatingAndClosedFiles) {
  TempDir dir;
  BufferedFile f(4000);
  uint8_t b = 1;
  uint16_t got = 7;
  // Nothing open: nothing moves, the position still does.
  EXPECT_FALSE(f.WriteBytes(&b, 1));
  EXPECT_FALSE(f.ReadBytes(&b, 1, &got));
  EXPECT_EQ(0, got);
  EXPECT_FALSE(f.SeekTo(12));
  EXPECT_EQ(12u, f.CurrentPos());
  EXPECT_FALSE(f.CloseFile());
  // OpenExisting creates nothing; OpenFile does.
  EXPECT_FALSE(f.OpenExisting(dir.Sub("none"), kRW));
  EXPECT_FALSE(kivo_test::PathExists(dir.Sub("none")));
  ASSERT_TRUE(f.OpenFile(dir.Sub("made"), kRW));
  EXPECT_TRUE(kivo_test::PathExists(dir.Sub("made")));
  EXPECT_EQ(0u, f.FileLength());
  EXPECT_TRUE(f.CloseFile());
  // A directory is no file to open.
  kivo_test::MakeDir(dir.Sub("sub"));
  EXPECT_FALSE(f.OpenFile(dir.Sub("sub"), kRW));
}

}  // namespace
}  // namespace msgbase
