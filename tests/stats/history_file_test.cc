// kivo-history.csv: reading it with its damaged lines, and the line that
// /UPDATE appends, on real files with the clock set through the seam.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "stats/history_file.h"
#include "tests/stats/kivo_fixture.h"
#include "tests/support/run_program.h"

namespace {

using stats::CalendarDay;
using stats::History;

const std::string kHeader = std::string(stats::kHistoryHeader) + "\n";

TEST(HistoryFileTest, DamagedLinesAreSkippedWithAWarningNamingThem) {
  const std::string text = kHeader +
                           "2026-12-01,1,2,3,4,5,6,7,8,-25536,9\r\n"  // CR LF, a wrapped kilobyte counter
                           "2026-12-02,1,2,3,4,5,6,7,8,9\n"           // 10 fields
                           "2026-12-03,1,2,3,4,5,6,7,8,9,10,11\n"     // 12 fields
                           "2026-12-04,1,2,x,4,5,6,7,8,9,10\n"
                           "2026-12-05,1,2,,4,5,6,7,8,9,10\n"
                           "2026-12-06,+1,2,3,4,5,6,7,8,9,10\n"
                           "2026-02-30,1,2,3,4,5,6,7,8,9,10\n"
                           "26-12-07,1,2,3,4,5,6,7,8,9,10\n"
                           "2026-12-01,1,2,3,4,5,6,7,8,9,10\n"        // the same day again
                           "2026-11-30,1,2,3,4,5,6,7,8,9,10\n"        // before the line before
                           "\n"
                           "2026-12-08,10,20,30,40,50,60,70,80,90,100";  // no line end
  History h = stats::ParseHistory(text, "kivo-history.csv");
  ASSERT_EQ(h.days.size(), 2u);
  EXPECT_EQ(h.days[0].day, (CalendarDay{2026, 12, 1}));
  // A negative value is valid, since the kilobyte counters wrap at 16 bits; only the sign '+' is
  // refused.
  EXPECT_EQ(h.days[0].values[8], -25536);
  EXPECT_EQ(stats::HistoryLine(h.days[1]), "2026-12-08,10,20,30,40,50,60,70,80,90,100");
  const std::vector<std::string> expected = {
      "kivo-history.csv line 3: 10 fields where 11 belong; the line is skipped",
      "kivo-history.csv line 4: 12 fields where 11 belong; the line is skipped",
      "kivo-history.csv line 5: the field \"x\" is no number; the line is skipped",
      "kivo-history.csv line 6: the field \"\" is no number; the line is skipped",
      "kivo-history.csv line 7: the field \"+1\" is no number; the line is skipped",
      "kivo-history.csv line 8: the date \"2026-02-30\" is no date of the form YYYY-MM-DD; the line is skipped",
      "kivo-history.csv line 9: the date \"26-12-07\" is no date of the form YYYY-MM-DD; the line is skipped",
      "kivo-history.csv line 10: the date 2026-12-01 is not after 2026-12-01 of the line before; the line is skipped",
      "kivo-history.csv line 11: the date 2026-11-30 is not after 2026-12-01 of the line before; the line is skipped",
      "kivo-history.csv line 12: 1 fields where 11 belong; the line is skipped",
  };
  EXPECT_EQ(h.warnings, expected);
  // A header is only a header on the first line.
  EXPECT_EQ(stats::ParseHistory("2026-12-01,1,2,3,4,5,6,7,8,9,10\n" + kHeader, "h").warnings.size(), 1u);
}

// A new day goes right before the next later good line, or at the end when there is none. So day 2
// comes after "bad first" and before day 3, day 4 before day 6 and behind the damaged line, and
// day 7 after everything. Damaged lines keep their text and place; their dates do not count as
// days the file has. The input need not be sorted.
TEST(HistoryFileTest, MissingDaysGoInByDateAndEveryOldLineStays) {
  History h = stats::ParseHistory(kHeader +
                                      "bad first\n"
                                      "2026-12-03,3,3,3,3,3,3,3,3,3,3\n"
                                      "2026-12-03,9,9\n"
                                      "2026-12-06,6,6,6,6,6,6,6,6,6,6\n"
                                      "2026-12-01,1\n",
                                  "h");
  // Ten equal values mark where a line came from: 3 means the file's own day 3, 30 would mean that
  // the new one replaced it.
  auto day = [](int d, int v) {
    stats::HistoryDay one;
    one.day = CalendarDay{2026, 12, d};
    one.values.fill(v);
    return one;
  };
  // Days the file has keep their own values; the same new day twice counts once.
  EXPECT_EQ(stats::AddMissingDays(&h, {day(7, 70), day(3, 30), day(2, 20), day(4, 40), day(4, 41), day(6, 60)}), 3u);
  EXPECT_EQ(stats::HistoryFileText(h), kHeader +
                                           "bad first\n"
                                           "2026-12-02,20,20,20,20,20,20,20,20,20,20\n"
                                           "2026-12-03,3,3,3,3,3,3,3,3,3,3\n"
                                           "2026-12-03,9,9\n"
                                           "2026-12-04,40,40,40,40,40,40,40,40,40,40\n"
                                           "2026-12-06,6,6,6,6,6,6,6,6,6,6\n"
                                           "2026-12-01,1\n"
                                           "2026-12-07,70,70,70,70,70,70,70,70,70,70\n");
  EXPECT_EQ(stats::AddMissingDays(&h, {day(7, 1)}), 0u);
}

// The next day is found through the serial number: day to serial, plus one, and back. 2000 is a
// leap year because 400 divides it, 2100 is not, so 2100-02-28 is followed by March 1. The step
// from 1969-12-31 covers days before 1970.
TEST(HistoryFileTest, DaysStepOverMonthsYearsAndLeapDays) {
  const struct {
    CalendarDay day;
    int weekday;
    const char* next;
  } kDays[] = {
      {{1997, 3, 7}, 5, "1997-03-08"},   {{2026, 12, 31}, 4, "2027-01-01"}, {{2024, 2, 28}, 3, "2024-02-29"},
      {{2100, 2, 28}, 0, "2100-03-01"},  {{2000, 2, 29}, 2, "2000-03-01"}, {{1969, 12, 31}, 3, "1970-01-01"},
  };
  for (const auto& d : kDays) {
    SCOPED_TRACE(stats::DayText(d.day));
    EXPECT_EQ(stats::WeekdayOf(d.day), d.weekday);
    EXPECT_EQ(stats::DayText(stats::DayOfSerial(stats::SerialOf(d.day) + 1)), d.next);
    EXPECT_EQ(stats::ParseDayText(stats::DayText(d.day)), std::optional<CalendarDay>(d.day));
  }
  EXPECT_FALSE(stats::ParseDayText("2100-02-29"));
  EXPECT_FALSE(stats::ParseDayText("2026-13-01"));
  // Ten characters like a proper date, so a check of the length alone would accept it.
  EXPECT_FALSE(stats::ParseDayText("2026-1-01x"));
}

// Yesterday of the sample call data, as the line of 1997-03-06 (the fixture's
// clock stands on Friday 1997-03-07).
const std::string kMarch6 = "1997-03-06,10,20,30,40,50,60,70,80,0,1\n";

class HistoryUpdateTest : public stats_test::KivoDirTest {
 protected:
  std::string History() const { return kivo_test::ReadString(Path("kivo-history.csv")); }
  // No day of a month is 0, so the next /UPDATE no longer takes the day as done. The week and
  // month counters are left as they are.
  void ForgetLastUpdate() {
    stats::ConfigRecord c = Cfg();
    c.set_lastUpdateDay(0);
    WriteCfg(c);
  }
};

// /UPDATE appends yesterday's line only if it is later than the last good day in the file. That
// keeps a repeated run from writing 1997-03-06 twice and leaves a history that already reaches
// 1997-03-10 unchanged, without a message in either case. A damaged last line does not block the
// new one.
TEST_F(HistoryUpdateTest, UpdateWritesYesterdayOnceAndOnlyWhenItUpdates) {
  const struct {
    const char* name;
    std::optional<std::string> before;  // the file before the first update; none: no file
    bool second_update;                 // a second /UPDATE the same day (refused)
    bool after_reset;                   // kivo.cfg forgot the update, and it runs again
    std::string after;
    std::string err;
  } kCases[] = {
      {"a new file gets the header", std::nullopt, false, false, kHeader + kMarch6, ""},
      {"an empty file gets the header", "", false, false, kHeader + kMarch6, ""},
      {"a day is appended", kHeader + "1997-03-05,1,1,1,1,1,1,1,1,1,1\n", false, false,
       kHeader + "1997-03-05,1,1,1,1,1,1,1,1,1,1\n" + kMarch6, ""},
      {"a last line without its end is ended first", kHeader + "1997-03-05,1,1,1,1,1,1,1,1,1,1", false, false,
       kHeader + "1997-03-05,1,1,1,1,1,1,1,1,1,1\n" + kMarch6, ""},
      {"a refused second update writes nothing", std::nullopt, true, false, kHeader + kMarch6, ""},
      {"the same day after a reset is not written twice", std::nullopt, false, true, kHeader + kMarch6, ""},
      {"a day before the last one is not written", kHeader + "1997-03-10,1,1,1,1,1,1,1,1,1,1\n", false, false,
       kHeader + "1997-03-10,1,1,1,1,1,1,1,1,1,1\n", ""},
      {"a damaged line stays and is told", kHeader + "1997-03-05,1,1\n", false, false,
       kHeader + "1997-03-05,1,1\n" + kMarch6,
       "KIVO: kivo-history.csv line 2: 3 fields where 11 belong; the line is skipped\n"},
  };
  const stats::ConfigRecord start = Cfg();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each /UPDATE stores the day in kivo.cfg. Without putting the starting record back, the
    // second case would be refused as already up to date.
    WriteCfg(start);
    std::filesystem::remove(Path("kivo-history.csv"));
    // No value means no file at all, an empty text means a file of zero bytes; both must end up
    // with the header.
    if (c.before) kivo_test::WriteString(Path("kivo-history.csv"), *c.before);
    stats_test::KivoOutput r = Kivo({"/UPDATE"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "KIVO - Statistics updated.\n");
    EXPECT_EQ(r.err, c.err);
    if (c.second_update) {
      r = Kivo({"/UPDATE"});
      EXPECT_NE(r.out.find("Statistics is allready up to date!!"), std::string::npos);
    }
    if (c.after_reset) {
      ForgetLastUpdate();
      r = Kivo({"/UPDATE"});
      EXPECT_EQ(r.out, "KIVO - Statistics updated.\n");
      EXPECT_EQ(Cfg().weekCounters()[0], 20);  // kivo.cfg counted the day again; the history did not
    }
    EXPECT_EQ(History(), c.after);
  }
}

// The history is an extra: if writing it fails, the update still succeeds with exit code 0, and
// the day and counters in kivo.cfg are kept. The failure shows on the error output and as a second
// log line after the success line.
TEST_F(HistoryUpdateTest, AHistoryThatCannotBeWrittenIsLoggedAndKivoCfgIsStillUpdated) {
  kivo_test::MakeDir(Path("kivo-history.csv"));  // a directory where the file belongs
  stats_test::KivoOutput r = Kivo({"/UPDATE"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "KIVO - Statistics updated.\n");
  EXPECT_EQ(r.err, "KIVO: could not write the history file kivo-history.csv: error 5 (File access denied)\n");
  EXPECT_EQ(Log(),
            "+  1997-03-07 09:05 Statistics updated!\r\n"
            "!  1997-03-07 09:05 Could not write the history file!\r\n");
  stats::ConfigRecord c = Cfg();
  EXPECT_EQ(c.lastUpdateDay(), 7);
  EXPECT_EQ(c.weekCounters()[0], 10);
  EXPECT_EQ(c.CounterTextAt(0), "10");
}

TEST_F(HistoryUpdateTest, AWriteCutShortLeavesNoPartOfTheLine) {
  // A year of days before yesterday makes the file longer than kivo.cfg, so a
  // file size limit just past its end stops the history's write alone.
  std::string before = kHeader;
  const int64_t march5 = stats::SerialOf(CalendarDay{1997, 3, 5});
  // Both ends are included, which makes 366 lines of 32 bytes, 11712 in all. The last one is March
  // 5, so March 6 is the next day due.
  for (int64_t s = march5 - 365; s <= march5; ++s) {
    before += stats::DayText(stats::DayOfSerial(s)) + ",1,2,3,4,5,6,7,8,9,10\n";
  }
  ASSERT_GT(before.size(), stats::kConfigRecordSize);
  kivo_test::WriteString(Path("kivo-history.csv"), before);
  // The new line has 39 bytes but only 12 fit below the limit, so the write would break off after
  // "1997-03-06,1". The file must then be back at its old length, as such a stump would spoil the
  // next append. The assertion above matters here: kivo.cfg has to stay below the limit, or its
  // own write would fail as well.
  const int exit_code = kivo_test::RunLimited(static_cast<long>(before.size()) + 12, [&] {
    stats_test::KivoOutput r = Kivo({"/UPDATE"});
    // Both conditions are folded into one number, which is checked outside the limited run.
    return r.exit_code == 0 && r.err.starts_with("KIVO: could not write the history file kivo-history.csv") ? 0 : 1;
  });
  EXPECT_EQ(exit_code, 0);
  // The file is long: on a failure only its end is shown.
  const std::string after = History();
  EXPECT_EQ(after.size(), before.size()) << after.substr(before.size() - 40);
  EXPECT_TRUE(after == before);
  EXPECT_EQ(Log(),
            "+  1997-03-07 09:05 Statistics updated!\r\n"
            "!  1997-03-07 09:05 Could not write the history file!\r\n");
  EXPECT_EQ(Cfg().lastUpdateDay(), 7);
  // The next update writes the day whole.
  ForgetLastUpdate();
  // This run has no size limit. It is not refused only because the stored day was cleared first;
  // the failed history had left it at 7.
  Kivo({"/UPDATE"});
  EXPECT_TRUE(History() == before + kMarch6) << History().substr(before.size() - 40);
}

TEST_F(HistoryUpdateTest, NoOtherCommandTouchesTheHistory) {
  // The last command names a report but no template, so it takes this one. The text expected in
  // out.txt proves that the report really ran while no history file appeared.
  kivo_test::WriteString(Path("kivo.ctl"), "@DATE@ @Y_INBOUND@\r\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"/LIST"}, {"/RESET", "W"}, {"/?"}, {"out.txt"}}) {
    Kivo(args);
  }
  EXPECT_FALSE(kivo_test::PathExists(Path("kivo-history.csv")));
  EXPECT_EQ(kivo_test::ReadString(Path("out.txt")), "1997-03-07 10\r\n");
}

}  // namespace
