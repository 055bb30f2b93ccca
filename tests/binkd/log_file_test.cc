// Log files as they are on disk: plain, compressed by logrotate, and a
// compressed one that breaks off.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "binkd/log_reader.h"
#include "tests/support/temp_dir.h"

namespace {

// The ASSERT macros need a function that returns void, and a failure ends only this helper, not
// the test that called it.
void WriteGzip(const std::string& path, const std::string& text) {
  gzFile gz = gzopen(path.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  ASSERT_EQ(gzwrite(gz, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
  // gzclose writes out what is still buffered, so its result matters as much as that of gzwrite.
  ASSERT_EQ(gzclose(gz), Z_OK);
}

// Every line gets its own PID, so each is a call of its own: Calls(2, 10000) uses 10000 and 10001.
std::string Calls(int n, int first_pid) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "+ 24 Dec 10:00:00 [" + std::to_string(first_pid + i) + "] call to 2:1/1@fidonet\n";
  return s;
}

TEST(LogFileTest, CompressedAndPlainFilesReadInTurn) {
  kivo_test::TempDir dir;
  WriteGzip(dir.Sub("binkd.2.gz"), Calls(3000, 1));
  kivo_test::WriteString(dir.Sub("binkd.1"), Calls(2, 10000));
  binkd::CallLog log;
  binkd::LogReadStats stats;
  // Both files go into the same log, and their PIDs do not overlap, so the calls add up to 3000 +
  // 2.
  ASSERT_TRUE(binkd::ReadLogFile(dir.Sub("binkd.2.gz"), &log, &stats).ok());
  ASSERT_TRUE(binkd::ReadLogFile(dir.Sub("binkd.1"), &log, &stats).ok());
  EXPECT_EQ(log.Finish({2026, 12, 24}).Day({2026, 12, 24}).counts[stats::kOutboundCalls], 3002);
  EXPECT_TRUE(stats.truncated.empty());
  EXPECT_EQ(stats.skipped, 0u);
}

TEST(LogFileTest, ACompressedFileThatBreaksOffGivesWhatCameBefore) {
  kivo_test::TempDir dir;
  WriteGzip(dir.Sub("whole.gz"), Calls(20000, 1));
  std::string bytes = kivo_test::ReadString(dir.Sub("whole.gz"));
  kivo_test::WriteString(dir.Sub("cut.gz"), bytes.substr(0, bytes.size() / 2));
  binkd::CallLog log;
  binkd::LogReadStats stats;
  // A broken archive is still a success for the caller; the break is reported only in
  // stats.truncated.
  ASSERT_TRUE(binkd::ReadLogFile(dir.Sub("cut.gz"), &log, &stats).ok());
  ASSERT_EQ(stats.truncated.size(), 1u);
  const int64_t calls = log.Finish({2026, 12, 24}).Day({2026, 12, 24}).counts[stats::kOutboundCalls];
  // How many lines survive the cut depends on the compression, so only the bounds are checked.
  EXPECT_GT(calls, 0);
  EXPECT_LT(calls, 20000);
}

TEST(LogFileTest, MissingFilesAndDirectoriesAreErrors) {
  kivo_test::TempDir dir;
  binkd::CallLog log;
  binkd::LogReadStats stats;
  // The codes differ by cause: 2 for a missing file, 3 for a missing directory on the way, 5 for a
  // directory in place of a file.
  EXPECT_EQ(binkd::ReadLogFile(dir.Sub("none"), &log, &stats).code(), 2);
  EXPECT_EQ(binkd::ReadLogFile(dir.Sub("nodir/none"), &log, &stats).code(), 3);
  EXPECT_EQ(binkd::ReadLogFile(dir.path(), &log, &stats).code(), 5);
}

}  // namespace
