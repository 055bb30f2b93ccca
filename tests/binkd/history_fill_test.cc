// kivobinkd --history: the whole days of binkd's log that kivo-history.csv
// lacks, added in date order beside every line the file had.
#include <gtest/gtest.h>

#include <filesystem>

#include "binkd/history_fill.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using binkd::CalendarDay;

// Checks the filling of the history at two levels: WholeDays turns hand-built day tallies into
// history lines, and the kivobinkd program merges the days of a small log into kivo-history.csv.
// The program tests share a fixture that writes the log into a fresh directory and runs kivobinkd
// there with a fixed --today, so the expected lines do not depend on the clock.
const std::string kHeader = "date,inbound,outbound,humans,files_in,files_out,good,bad,requests,kb_in,kb_out\n";

// One good inbound session with one file of the given size.
std::string Session(const std::string& day, int pid, int bytes) {
  const std::string p = " [" + std::to_string(pid) + "] ";
  // Stops one digit short of a full time. Each line adds its own second: the start and address get
  // 10:00:00, the file 10:00:01 and the end 10:00:02.
  const std::string at = "+ " + day + " 10:00:0";
  return at + "0" + p + "incoming session with 127.0.0.1\n" + at + "0" + p + "addr: 2:5020/1@fidonet\n" + at +
         "1" + p + "rcvd: a.pkt (" + std::to_string(bytes) + ", 5000.00 CPS, 2:5020/1@fidonet)\n" + at + "2" + p +
         "done (from 2:5020/1@fidonet, OK, S/R: 0/1 (0/" + std::to_string(bytes) + " bytes))\n";
}

// Both ends are left out, since the log may begin partway through its first day and today is not
// over. With a first day of 19 December and today the 23rd, the 20th to the 22nd remain, and days
// without a session get a line of zeros.
TEST(HistoryFillTest, WholeDaysAreTheDaysBetweenTheLogsFirstDayAndToday) {
  binkd::CallLogResult r;
  binkd::DayTally first, busy;
  first.date = {2026, 12, 19};
  first.counts[0] = 4;
  busy.date = {2026, 12, 21};
  busy.counts = {40000, 2, 3, 4, 5, 6, 7, 8, 40000000, 1999};
  r.days = {first, busy};
  std::vector<stats::HistoryDay> days = binkd::WholeDays(r, CalendarDay{2026, 12, 23});
  ASSERT_EQ(days.size(), 3u);
  // What kivo /UPDATE writes from lastcall.fd: counters cut to 16 bits, the
  // kilobytes of the 32-bit byte counts wrapped.
  EXPECT_EQ(stats::HistoryLine(days[0]), "2026-12-20,0,0,0,0,0,0,0,0,0,0");
  // 40000 calls are cut to 32767. 40000000 bytes make 40000 kilobytes, which wrap in 16 bits to
  // 40000 - 65536 = -25536; 1999 bytes round down to 1.
  EXPECT_EQ(stats::HistoryLine(days[1]), "2026-12-21,32767,2,3,4,5,6,7,8,-25536,1");
  EXPECT_EQ(stats::HistoryLine(days[2]), "2026-12-22,0,0,0,0,0,0,0,0,0,0");
  // The day after the log's first is already today here, so no whole day lies between, although
  // the result holds a later one.
  EXPECT_TRUE(binkd::WholeDays(r, CalendarDay{2026, 12, 20}).empty());
  EXPECT_TRUE(binkd::WholeDays(binkd::CallLogResult(), CalendarDay{2026, 12, 20}).empty());
}

class KivobinkdHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kivo_test::MakeDir(dir_.Sub("fd"));
    // The 19th and 24th are the edge days that must stay out, the 20th has two sessions to add up,
    // and the 21st and 23rd have none. Each session has its own PID, which is what ties its lines
    // together.
    kivo_test::WriteString(dir_.Sub("binkd.log"), Session("19 Dec", 100, 1000) + Session("20 Dec", 101, 5000) +
                                                      Session("20 Dec", 102, 5000) + Session("22 Dec", 103, 5999) +
                                                      Session("24 Dec", 104, 7000));
  }
  kivo_test::RunResult Kivobinkd() {
    kivo_test::RunOptions o;
    // The relative names below, and kivo-history.csv, which no option names, are looked up from
    // here.
    o.cwd = dir_.path();
    return kivo_test::Run(kivo_test::BinPath("kivobinkd"), {"-c", "none.cfg", "-l", "binkd.log", "-d", "fd",
                                                             "--today", "2026-12-24", "--history"},
                          o);
  }
  std::string History() const { return kivo_test::ReadString(dir_.Sub("kivo-history.csv")); }
  kivo_test::TempDir dir_;
};

TEST_F(KivobinkdHistoryTest, TheLogsWholeDaysGoInBesideEveryLineTheFileHad) {
  // The nines differ from the zeros the log would give for the 21st, so an overwritten day would
  // show.
  kivo_test::WriteString(dir_.Sub("kivo-history.csv"), kHeader + "2026-12-21,9,9,9,9,9,9,9,9,9,9\noops\n");
  kivo_test::RunResult r = Kivobinkd();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("kivobinkd: warning: kivo-history.csv line 3: 1 fields where 11 belong; the line is skipped"),
            std::string::npos)
      << r.err;
  // The unreadable line keeps its place after the 21st. Kilobytes come from the day's sum: 5000 +
  // 5000 bytes give 10, and 5999 give 5.
  const std::string expected = kHeader +
                               "2026-12-20,2,0,0,2,0,2,0,0,10,0\n"
                               "2026-12-21,9,9,9,9,9,9,9,9,9,9\n"
                               "oops\n"
                               "2026-12-22,1,0,0,1,0,1,0,0,5,0\n"
                               "2026-12-23,0,0,0,0,0,0,0,0,0,0\n";
  EXPECT_EQ(History(), expected);
  EXPECT_TRUE(kivo_test::PathExists(dir_.Sub("fd/lastcall.fd")));
  // A second run has nothing to add and leaves the file as it is.
  const auto before = std::filesystem::last_write_time(dir_.Sub("kivo-history.csv"));
  r = Kivobinkd();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(History(), expected);
  // Equal text would not reveal a rewrite with the same bytes; the unchanged time does.
  EXPECT_EQ(std::filesystem::last_write_time(dir_.Sub("kivo-history.csv")), before);
  // Nothing but the file and the two mailer files is left behind.
  EXPECT_EQ(kivo_test::ListDir(dir_.path()), (std::vector<std::string>{"binkd.log", "fd", "kivo-history.csv"}));
}

TEST_F(KivobinkdHistoryTest, ANewHistoryStartsWithTheLogAndAnUnwritableOneStopsTheRun) {
  kivo_test::RunResult r = Kivobinkd();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(History(), kHeader +
                           "2026-12-20,2,0,0,2,0,2,0,0,10,0\n"
                           "2026-12-21,0,0,0,0,0,0,0,0,0,0\n"
                           "2026-12-22,1,0,0,1,0,1,0,0,5,0\n"
                           "2026-12-23,0,0,0,0,0,0,0,0,0,0\n");

  // Clears the lastcall.fd of the first run, which would otherwise still be there for the last
  // check.
  std::filesystem::remove_all(dir_.Sub("fd"));
  kivo_test::MakeDir(dir_.Sub("fd"));
  std::filesystem::remove(dir_.Sub("kivo-history.csv"));
  // A directory under the file's name blocks writing even for root, whom file permissions would
  // not stop.
  kivo_test::MakeDir(dir_.Sub("kivo-history.csv"));
  r = Kivobinkd();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot write kivo-history.csv"), std::string::npos) << r.err;
  // The failed history must end the run before lastcall.fd is made.
  EXPECT_FALSE(kivo_test::PathExists(dir_.Sub("fd/lastcall.fd")));
}

}  // namespace
