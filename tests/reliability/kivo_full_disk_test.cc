// kivo when the disk fills while it writes kivo.cfg, its report or its log: the
// run-time error report with 101 and the file, exit code 101, and kivo.cfg still
// one whole record whose settings (everything but the statistics fields) are as
// they were.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "stats/config_record.h"
#include "tests/reliability/soak_settings.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace reliability {
namespace {

using kivo_test::BinPath;

class KivoFullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    kivo_test::MakeDir(dir_.Sub("fd"));
    Sample({"setup", "fd/setup.fd", "dir=" + dir_.Sub("fd")});
    Sample({"lastcall", "fd/lastcall.fd", "yesterday=31,18,11,64,22,45,4,9,9876543,4567890"});
    // A day that is not today, so that /UPDATE updates.
    const int other_day = platform::Now().day % 28 + 1;
    Sample({"config", "kivo.cfg", "fdSystemDir=fd", "lastUpdateDay=" + std::to_string(other_day)});
    kivo_test::WriteString(dir_.Sub("kivo.log"), "");
    std::string ctl;
    for (int i = 0; i < 200; ++i) ctl += "Calls on @DATE@: @Y_INBOUND@ in, @Y_OUTBOUND@ out\r\n";
    kivo_test::WriteString(dir_.Sub("kivo.ctl"), ctl);
    cfg_ = kivo_test::ReadString(dir_.Sub("kivo.cfg"));
    ASSERT_EQ(cfg_.size(), stats::kConfigRecordSize);
  }
  void Sample(const std::vector<std::string>& args) {
    kivo_test::RunOptions o;
    o.cwd = dir_.path();
    ASSERT_EQ(kivo_test::Run(BinPath("kivosample"), args, o).exit_code, 0);
  }
  kivo_test::TempDir dir_;
  std::string cfg_;
};

TEST_F(KivoFullDisk, EveryFailedWriteEndsWith101AndTheFile) {
  struct Case {
    std::vector<std::string> args;
    long limit;
    const char* file;  // the file the report names
  };
  const Case cases[] = {
      {{"/UPDATE"}, 0, "kivo.cfg"},    {{"/UPDATE"}, 467, "kivo.cfg"}, {{"/UPDATE"}, 4096, "kivo.cfg"},
      {{"/UPDATE"}, 9212, "kivo.cfg"}, {{"/RESET", "W"}, 0, "kivo.log"}, {{"/RESET", "M"}, 5000, "kivo.cfg"},
      {{}, 0, "kivo.log"},             {{}, 100, "kivo.txt"},            {{}, 5000, "kivo.txt"},
  };
  int injected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE((c.args.empty() ? std::string("(report)") : c.args[0]) + " limit " + std::to_string(c.limit));
    kivo_test::WriteString(dir_.Sub("kivo.cfg"), cfg_);
    kivo_test::WriteString(dir_.Sub("kivo.log"), "");
    kivo_test::RunOptions o;
    o.cwd = dir_.path();
    o.file_size_limit = c.limit;
    kivo_test::RunResult r = kivo_test::Run(BinPath("kivo"), c.args, o);
    EXPECT_EQ(r.exit_code, 101);
    EXPECT_EQ(r.err, std::string("KIVO: run-time error 101 (Disk write error): ") + c.file + "\n");
    ++injected;
    const std::string now = kivo_test::ReadString(dir_.Sub("kivo.cfg"));
    ASSERT_EQ(now.size(), cfg_.size());
    // Only the statistics fields (last update day, counter texts, counters) may differ.
    EXPECT_EQ(now.substr(0, stats::kLastUpdateDayOffset), cfg_.substr(0, stats::kLastUpdateDayOffset));
    EXPECT_EQ(now.substr(stats::kMonthCountersOffset + 20), cfg_.substr(stats::kMonthCountersOffset + 20));
  }
  // And with room enough every run succeeds.
  kivo_test::WriteString(dir_.Sub("kivo.cfg"), cfg_);
  kivo_test::RunOptions o;
  o.cwd = dir_.path();
  o.file_size_limit = 1 << 20;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/UPDATE"}, std::vector<std::string>{}}) {
    EXPECT_EQ(kivo_test::Run(BinPath("kivo"), args, o).exit_code, 0);
  }
  RecordFigure("diskfull kivo injected=" + std::to_string(injected));
}

}  // namespace
}  // namespace reliability
