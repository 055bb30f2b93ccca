/*
 * Runs the built kivobinkd and turns the lastcall.fd it leaves into values a test can compare.
 */
#include "tests/binkd/kivobinkd_harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace binkd_test {

ShortDir::ShortDir() {
  // mkdtemp overwrites the six X in place, so the template must be a writable array.
  char name[] = "/tmp/kb.XXXXXX";
  if (mkdtemp(name) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = name;
}

ShortDir::~ShortDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

kivo_test::RunResult Kivobinkd(const std::vector<std::string>& args, const std::string& cwd) {
  kivo_test::RunOptions o;
  o.cwd = cwd;
  return kivo_test::Run(kivo_test::BinPath("kivobinkd"), args, o);
}

stats::LastCallRecord ReadLastCall(const std::string& path) {
  std::vector<uint8_t> bytes = kivo_test::ReadBytes(path);
  EXPECT_EQ(bytes.size(), stats::kLastCallRecordSize) << path;
  // A failed size check does not stop the test, so the buffer is cut or padded with zeros to keep
  // Decode within it.
  bytes.resize(stats::kLastCallRecordSize);
  return stats::LastCallRecord::Decode(bytes.data());
}

std::vector<int64_t> Counters(const stats::DayCounters& d) {
  std::vector<int64_t> v(d.calls.begin(), d.calls.end());
  v.push_back(d.bytesIn);
  v.push_back(d.bytesOut);
  return v;
}

}  // namespace binkd_test
