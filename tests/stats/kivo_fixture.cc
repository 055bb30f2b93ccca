/*
 * Gives each test a kivo directory of its own and runs the program inside the test process.
 * SetUp() moves into the directory, fills it and replaces the clock and the sleep; TearDown() puts
 * all three back. Kivo() sends both output streams to files and reads them once the console is
 * gone. The records pass through their byte form on disk, so a test changes what the program reads
 * by writing a file before the run. The working directory belongs to the whole process, so two of
 * these tests cannot run at once in one process.
 */
#include "tests/stats/kivo_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "stats/console.h"
#include "stats/kivo_run.h"

namespace stats_test {

stats::LastCallRecord SampleLastCall() {
  stats::LastCallRecord r;
  r.inbound.name = "Rune's BBS";
  r.inbound.location = "Umea, Sweden";
  r.inbound.zone = 2;
  r.inbound.net = 201;
  r.inbound.node = 100;
  r.inbound.point = 5;
  r.outbound.name = "Central Hub";
  r.outbound.location = "Stockholm";
  r.outbound.zone = 2;
  r.outbound.net = 200;
  r.outbound.node = 0;
  r.outbound.point = 0;
  r.today.calls = {1, 2, 3, 4, 5, 6, 7, 8};
  r.today.bytesIn = 12345;
  // 40000000 bytes are 40000 kB, too many for a signed 16-bit counter: the macro tests expect
  // -25536, which is 40000 - 65536.
  r.today.bytesOut = 40000000;
  r.yesterday.calls = {10, 20, 30, 40, 50, 60, 70, 80};
  r.yesterday.bytesIn = 999;
  r.yesterday.bytesOut = 1999;
  return r;
}

void KivoDirTest::SetUp() {
  old_cwd_ = std::filesystem::current_path().string();
  ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  stats::ConfigRecord r = stats::ConfigRecord::Defaults();
  r.SetText(stats::kFdSystemDir, "fd");
  r.SetText(stats::kSystemName, "Kivo Test BBS");
  r.SetText(stats::kSysopName, "Sam Sysop");
  r.SetText(stats::kLocation, "Lund");
  WriteCfg(r);
  kivo_test::WriteString(Path("kivo.log"), "");
  // The directory has to exist before the call data can be written into it.
  kivo_test::MakeDir(Path("fd"));
  WriteLastCall(SampleLastCall());
  SetClock(1997, 3, 7);  // a Friday
  // Pauses are counted instead of waited for. The function holds a pointer to this fixture, so
  // TearDown() must take it out before the fixture is destroyed.
  platform::SetSleepForTesting([this](unsigned) { ++pauses_; });
}

void KivoDirTest::TearDown() {
  platform::SetClockForTesting(nullptr);
  platform::SetSleepForTesting(nullptr);
  ASSERT_EQ(::chdir(old_cwd_.c_str()), 0);
}

namespace {

// Writing left the file offset at the end, so it is set back to the start first. The descriptor is
// closed here and must not be used again.
std::string ReadBack(int fd) {
  std::string text;
  ::lseek(fd, 0, SEEK_SET);
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return text;
}

int CaptureFile(const std::string& path) {
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

}  // namespace

KivoOutput KivoDirTest::Kivo(const std::vector<std::string>& args, bool decorated) {
  // The capture files live outside the kivo directory so that they do not show
  // up in its snapshots.
  kivo_test::TempDir capture;
  int out_fd = CaptureFile(capture.Sub("out"));
  int err_fd = CaptureFile(capture.Sub("err"));
  KivoOutput result;
  {
    // The block ends the console's life before the files are read, so anything written on its
    // destruction is still captured.
    stats::Console console(out_fd, err_fd);
    console.out().set_decorated(decorated);
    console.err().set_decorated(false);
    result.exit_code = stats::RunKivo(args, console);
  }
  result.out = ReadBack(out_fd);
  result.err = ReadBack(err_fd);
  return result;
}

void KivoDirTest::SetClock(int year, int month, int day, int hour, int minute) {
  platform::LocalDateTime t = platform::MakeDateTime(year, month, day, hour, minute, 30);
  // The time is captured by value, so the clock stands still until the next SetClock().
  platform::SetClockForTesting([t] { return t; });
}

stats::ConfigRecord KivoDirTest::Cfg() const {
  std::vector<uint8_t> bytes = kivo_test::ReadBytes(Path("kivo.cfg"));
  stats::ConfigRecord r;
  EXPECT_EQ(bytes.size(), stats::kConfigRecordSize);
  // A file of the wrong size fails the test, but the copy stays within both the file and the
  // record.
  std::copy_n(bytes.begin(), std::min(bytes.size(), stats::kConfigRecordSize), r.mutable_bytes());
  return r;
}

void KivoDirTest::WriteCfg(const stats::ConfigRecord& record) {
  kivo_test::WriteBytes(Path("kivo.cfg"),
                        std::vector<uint8_t>(record.bytes(), record.bytes() + stats::kConfigRecordSize));
}

void KivoDirTest::WriteLastCall(const stats::LastCallRecord& record) {
  std::vector<uint8_t> bytes(stats::kLastCallRecordSize, 0);
  record.Encode(bytes.data());
  kivo_test::WriteBytes(Path("fd/lastcall.fd"), bytes);
}

std::string KivoDirTest::Log() const { return kivo_test::ReadString(Path("kivo.log")); }

std::vector<std::pair<std::string, std::vector<uint8_t>>> KivoDirTest::Snapshot() const {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path())) {
    if (!e.is_regular_file()) {
      // Directories are listed too, with a slash and no bytes, so that a new or removed empty one
      // shows.
      files.emplace_back(e.path().string() + "/", std::vector<uint8_t>());
      continue;
    }
    files.emplace_back(e.path().string(), kivo_test::ReadBytes(e.path().string()));
  }
  // The directory iterator promises no order; without sorting, two equal trees could compare as
  // different.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace stats_test
