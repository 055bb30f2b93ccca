// A kivo working directory for one test: kivo.cfg (the values of a new file,
// with the mailer's directory "fd" and the site names set), an empty activity
// log, fd/lastcall.fd with known call data, and the clock set through the seam.
// Kivo() runs the program in-process in that directory and captures its screen
// and its error line.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "stats/config_record.h"
#include "stats/last_call_record.h"
#include "tests/support/temp_dir.h"

namespace stats_test {

struct KivoOutput {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// The call data every fixture starts with.
stats::LastCallRecord SampleLastCall();

class KivoDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs kivo with these parameters; decorated forces terminal output.
  KivoOutput Kivo(const std::vector<std::string>& args, bool decorated = false);

  void SetClock(int year, int month, int day, int hour = 9, int minute = 5);
  stats::ConfigRecord Cfg() const;
  void WriteCfg(const stats::ConfigRecord& record);
  void WriteLastCall(const stats::LastCallRecord& record);
  std::string Log() const;
  // Every file in the directory tree with its bytes, to show what a run left untouched.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Snapshot() const;

  std::string Path(const std::string& name) const { return dir_.Sub(name); }
  const std::string& dir() const { return dir_.path(); }
  int pauses_ = 0;  // pauses of the fade-in seen through the sleep seam

 private:
  kivo_test::TempDir dir_;
  std::string old_cwd_;
};

}  // namespace stats_test
