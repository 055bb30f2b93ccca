// The history day after day as the scheduler makes it: the built kivo under a
// faked clock (libfaketime preloaded; it does not go with the sanitizers),
// across a leap day and the start of a month.
#include <gtest/gtest.h>
#include <glob.h>

#include <cstdlib>

#include "tests/stats/kivo_fixture.h"
#include "tests/support/run_program.h"

namespace {

// Gives the first library the pattern finds, or an empty path when there is none, which makes the
// test skip itself. The wildcard stands for the directory named after the machine type.
std::string FaketimeLibrary() {
  glob_t g;
  std::string path;
  if (::glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &g) == 0 && g.gl_pathc > 0) path = g.gl_pathv[0];
  ::globfree(&g);
  return path;
}

class HistoryProgramTest : public stats_test::KivoDirTest {};

TEST_F(HistoryProgramTest, DailyUpdatesUnderTheRealClockMakeTheHistoryTheChartsShow) {
  if (std::getenv("KIVO_SANITIZED")) GTEST_SKIP() << "faketime does not go with the sanitizers";
  const std::string library = FaketimeLibrary();
  if (library.empty()) GTEST_SKIP() << "libfaketime is not installed (Debian package faketime)";
  // The library is preloaded into the child only, so the test process keeps its own clock.
  auto at = [&](const std::string& when, const std::vector<std::string>& args) {
    kivo_test::RunOptions o;
    o.cwd = dir();
    o.env = {"LD_PRELOAD=" + library, "FAKETIME=" + when};
    return kivo_test::Run(kivo_test::BinPath("kivo"), args, o);
  };
  const struct {
    const char* when;
    int16_t inbound;
  } kDays[] = {{"2024-02-28 00:15:00", 4}, {"2024-02-29 00:15:00", 8}, {"2024-03-01 00:15:00", 2}};
  // Each run comes shortly after midnight and stores the day before: the one on the 1st of March
  // writes the line for the 29th of February.
  for (const auto& d : kDays) {
    stats::LastCallRecord call = stats_test::SampleLastCall();
    call.yesterday.calls[0] = d.inbound;
    WriteLastCall(call);
    kivo_test::RunResult r = at(d.when, {"/UPDATE"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "KIVO - Statistics updated.\n");
  }
  // The sample's 999 and 1999 bytes become 0 and 1 kB, as the remainder is dropped.
  EXPECT_EQ(kivo_test::ReadString(Path("kivo-history.csv")),
            "date,inbound,outbound,humans,files_in,files_out,good,bad,requests,kb_in,kb_out\n"
            "2024-02-27,4,20,30,40,50,60,70,80,0,1\n"
            "2024-02-28,8,20,30,40,50,60,70,80,0,1\n"
            "2024-02-29,2,20,30,40,50,60,70,80,0,1\n");

  kivo_test::WriteString(Path("kivo.ctl"), "@CHART:INBOUND:3@\r\n[@SPARK:INBOUND:4@]\r\n");
  EXPECT_EQ(at("2024-03-01 00:16:00", {}).exit_code, 0);
  // The largest value, 8, fills 50 cells, so 4 fills 25, and 2 needs 12.5: twelve full blocks and
  // a half one. The spark line is four days wide but the history holds three, so a dot stands for
  // the day without a line.
  EXPECT_EQ(kivo_test::ReadString(Path("kivo.txt")),
            "Tuesday  02-27 " + std::string(25, '\xDB') + " 4\r\n"
            "Wednsday 02-28 " + std::string(50, '\xDB') + " 8\r\n"
            "Thursday 02-29 " + std::string(12, '\xDB') + "\xDD 2\r\n"
            "[.\xB1\xDB\xB0]\r\n");

  kivo_test::RunResult r = at("2024-03-01 00:17:00", {"--svg", "history.svg", "--days", "2"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(kivo_test::ReadString(Path("history.svg")).find("the 2 days 2024-02-28 to 2024-02-29"),
            std::string::npos);
}

}  // namespace
