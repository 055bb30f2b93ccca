// What the kivobinkd program tests share: a short node directory (fdSystemDir
// holds 30 characters), running the built programs, and reading lastcall.fd.
#pragma once
#include <string>
#include <vector>

#include "stats/last_call_record.h"
#include "tests/support/run_program.h"

namespace binkd_test {

// A fresh directory /tmp/kb.XXXXXX, removed with its contents at the end.
class ShortDir {
 public:
  ShortDir();
  ~ShortDir();
  ShortDir(const ShortDir&) = delete;
  ShortDir& operator=(const ShortDir&) = delete;
  const std::string& path() const { return path_; }
  std::string Sub(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

kivo_test::RunResult Kivobinkd(const std::vector<std::string>& args, const std::string& cwd = "");

// lastcall.fd decoded; a failed test when it is not 224 bytes.
stats::LastCallRecord ReadLastCall(const std::string& path);

// The counters of a day as one array: the eight calls, bytes in, bytes out.
std::vector<int64_t> Counters(const stats::DayCounters& d);

}  // namespace binkd_test
