// What kivopost forces to disk, seen from outside with strace: every file of the
// area that a run wrote is flushed before the run ends (once, not once per
// message), and a *.MSG message's contents are flushed before the rename that
// gives it its number.
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/reliability/area_formats.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace reliability {
namespace {

struct Call {
  std::string name;  // pwrite64, fdatasync, renameat2, ...
  std::string path;  // the descriptor's path, or the old name of a rename
  std::string to;    // the new name of a rename
};

// The calls of a trace made with -y that concern files under dir.
std::vector<Call> ReadTrace(const std::string& trace, const std::string& dir) {
  static const std::regex fd_call(R"(^\d+\s+(\w+)\(\d+<([^>]*)>)");
  static const std::regex rename_call(R"re(^\d+\s+(rename\w*)\(.*?"([^"]*)".*?"([^"]*)")re");
  std::vector<Call> calls;
  size_t start = 0;
  while (start < trace.size()) {
    size_t end = trace.find('\n', start);
    if (end == std::string::npos) end = trace.size();
    const std::string line = trace.substr(start, end - start);
    start = end + 1;
    std::smatch m;
    if (std::regex_search(line, m, rename_call)) {
      if (m[2].str().rfind(dir, 0) == 0) calls.push_back({m[1], m[2], m[3]});
    } else if (std::regex_search(line, m, fd_call)) {
      if (m[2].str().rfind(dir, 0) == 0) calls.push_back({m[1], m[2], ""});
    }
  }
  return calls;
}

bool IsWrite(const std::string& name) {
  return name == "write" || name == "pwrite64" || name == "ftruncate" || name == "writev";
}
bool IsFlush(const std::string& name) { return name == "fdatasync" || name == "fsync"; }

class DurabilityTrace : public ::testing::TestWithParam<std::string> {};

TEST_P(DurabilityTrace, EveryWrittenFileIsFlushedBeforeTheRunEnds) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  kivo_test::TempDir tmp;
  TestArea area(GetParam(), tmp.Sub("area"));
  // Three messages in one run.
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    kivo_test::WriteString(tmp.Sub(name), std::string("Text of ") + name + "\r\n");
  }
  const std::string trace_file = tmp.Sub("trace");
  kivo_test::RunOptions options;
  options.cwd = tmp.path();
  // The leak check of a sanitized build does not work under ptrace.
  options.env = {"ASAN_OPTIONS=detect_leaks=0"};
  kivo_test::RunResult r = kivo_test::Run(
      "/usr/bin/strace",
      {"-f", "-y", "-o", trace_file, "-e",
       "trace=openat,write,pwrite64,writev,ftruncate,fdatasync,fsync,rename,renameat,renameat2",
       kivo_test::BinPath("kivopost"), "-A" + area.area_id(), "?.txt"},
      options);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_EQ(r.out, "Message Saved\nMessage Saved\nMessage Saved\n") << r.err;

  const std::vector<Call> calls = ReadTrace(kivo_test::ReadString(trace_file), area.files_dir());
  std::map<std::string, size_t> last_write;
  std::map<std::string, size_t> last_flush;
  std::map<std::string, int> flushes;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (IsWrite(calls[i].name)) last_write[calls[i].path] = i;
    if (IsFlush(calls[i].name)) {
      last_flush[calls[i].path] = i;
      ++flushes[calls[i].path];
    }
  }
  ASSERT_FALSE(last_write.empty()) << "no write of the area traced";
  for (const auto& [path, at] : last_write) {
    EXPECT_TRUE(last_flush.count(path) && last_flush[path] > at) << path << " not flushed after its last write";
  }
  // Once per run, where the format prescribes no more: Hudson commits its five
  // files after each save, a *.MSG message is flushed once before its rename.
  if (GetParam() == "jam" || GetParam() == "squish" || GetParam() == "ezycom") {
    for (const auto& [path, count] : flushes) {
      if (last_write.count(path)) {
        EXPECT_EQ(count, 1) << path;
      }
    }
  }
  if (GetParam() == "fido") {
    int renames = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].name.rfind("rename", 0) != 0) continue;
      ++renames;
      const std::string& temp = calls[i].path;
      ASSERT_TRUE(last_write.count(temp)) << temp;
      bool flushed_before = false;
      for (size_t j = last_write[temp]; j < i; ++j) {
        if (IsFlush(calls[j].name) && calls[j].path == temp) flushed_before = true;
      }
      EXPECT_TRUE(flushed_before) << temp << " renamed to " << calls[i].to << " before its flush";
    }
    EXPECT_EQ(renames, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(AllFormats, DurabilityTrace,
                         ::testing::Values("hudson", "jam", "squish", "fido", "ezycom"),
                         [](const auto& param_info) { return param_info.param; });

}  // namespace
}  // namespace reliability
