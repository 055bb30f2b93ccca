// /UPDATE and /RESET on real files with the clock set.
#include <gtest/gtest.h>

#include "tests/stats/kivo_fixture.h"

namespace {

using stats::StatCounters;

// Consecutive values, so that each counter differs from its neighbours: Counters(100) is 100, 101,
// 102 and so on, and a swapped or skipped counter shows in a comparison.
StatCounters Counters(int first) {
  StatCounters c;
  for (size_t i = 0; i < stats::kCounterCount; ++i) c[i] = static_cast<int16_t>(first + static_cast<int>(i));
  return c;
}

// Yesterday of the sample call data: 10..80, then 999 bytes in (0 kB) and 1999 out (1 kB).
StatCounters SampleYesterday() { return stats_test::SampleLastCall().yesterday.ToStatCounters(); }

StatCounters Sum(StatCounters a, const StatCounters& b) {
  a.Add(b);
  return a;
}

// The record's bytes outside the statistics fields that kivo writes.
std::vector<uint8_t> NonStatisticsBytes(const stats::ConfigRecord& r) {
  std::vector<uint8_t> bytes(r.bytes(), r.bytes() + stats::kConfigRecordSize);
  // The end is exclusive: bytes 467 to 5628 are zeroed, and a stray write at 466 or 5629 still
  // shows in a comparison.
  std::fill(bytes.begin() + 467, bytes.begin() + 5629, 0);  // lastUpdateDay .. monthCounters
  return bytes;
}

class StatisticsUpdateTest : public stats_test::KivoDirTest {
 protected:
  // Totals to start from, and leftovers in rooms and fields kivo does not use,
  // which must come back byte for byte.
  void SetUp() override {
    KivoDirTest::SetUp();
    stats::ConfigRecord c = Cfg();
    c.set_weekCounters(Counters(100));
    c.set_monthCounters(Counters(1000));
    c.SetText(stats::kWeeklyCtlFile, "a-long-weekly-template-name.ctl");
    // The short name has to be written after the long one, so that the rest of the long one can be
    // left behind it in the field.
    c.SetText(stats::kWeeklyCtlFile, "w.ctl");
    c.SetText(stats::kColorName, "BLUE");
    c.set_colorNumber(1);
    c.SetText(stats::kPostCommandLine, "kivo.txt /FKIVO /AH001 ");
    // Every byte value from 0 to 255 once, so a conversion of this field on its way through kivo
    // would show.
    for (size_t i = 0; i < 256; ++i) c.mutable_bytes()[stats::kDestAddress.offset + i] = static_cast<uint8_t>(i);
    c.SetCounterTextAt(3, "stale text that is longer");
    WriteCfg(c);
  }
};

TEST_F(StatisticsUpdateTest, UpdatesResetBeforeAddingOnMondaysAndFirsts) {
  // One row for each combination of the two resets. The first weekly total, for example, is 100 +
  // 10 = 110 on the Friday and just 10 on the Mondays; the first monthly total is 1010, or 10 on
  // the 1st.
  const struct {
    const char* name;
    int year, month, day;
    bool week_reset, month_reset;
  } kDays[] = {
      {"an ordinary Friday", 1997, 3, 7, false, false},
      {"a Monday", 1997, 3, 10, true, false},
      {"a Saturday the 1st", 1997, 3, 1, false, true},
      {"a Monday the 1st", 1997, 9, 1, true, true},
  };
  const stats::ConfigRecord start = Cfg();
  for (const auto& d : kDays) {
    SCOPED_TRACE(d.name);
    // Back to the same record and an empty log for each row; otherwise the totals, the last update
    // day and the log lines of the row before would carry over.
    WriteCfg(start);
    kivo_test::WriteString(Path("kivo.log"), "");
    SetClock(d.year, d.month, d.day, 0, 15);

    stats_test::KivoOutput r = Kivo({"/UPDATE"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "KIVO - Statistics updated.\n");

    stats::ConfigRecord c = Cfg();
    // A reset side starts at zero and still receives yesterday's numbers. A reset done after the
    // addition would leave 0 here and lose that day.
    StatCounters week = Sum(d.week_reset ? StatCounters{} : Counters(100), SampleYesterday());
    StatCounters month = Sum(d.month_reset ? StatCounters{} : Counters(1000), SampleYesterday());
    EXPECT_EQ(c.lastUpdateDay(), d.day);
    EXPECT_EQ(c.weekCounters(), week);
    EXPECT_EQ(c.monthCounters(), month);
    for (size_t k = 0; k < stats::kCounterCount; ++k) {
      EXPECT_EQ(c.CounterTextAt(k), std::to_string(week[k]));
      EXPECT_EQ(c.CounterTextAt(10 + k), std::to_string(month[k]));
    }
    EXPECT_EQ(NonStatisticsBytes(c), NonStatisticsBytes(start));

    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d 00:15", d.year, d.month, d.day);
    // The log puts the update line first and the resets after it, weekly before monthly, so Monday
    // the 1st gives three lines.
    std::string log = std::string("+  ") + stamp + " Statistics updated!\r\n";
    if (d.week_reset) log += std::string("+  ") + stamp + " Reseting weekly stats!\r\n";
    if (d.month_reset) log += std::string("+  ") + stamp + " Reseting monthly stats!\r\n";
    EXPECT_EQ(Log(), log);
  }
}

TEST_F(StatisticsUpdateTest, TheSecondUpdateOfADayIsRefusedAndChangesNothing) {
  ASSERT_EQ(Kivo({"/UPDATE"}).exit_code, 0);
  // Taken after the first update, which stored the day 7; the refused runs have to leave these
  // exact bytes.
  const std::vector<uint8_t> cfg = kivo_test::ReadBytes(Path("kivo.cfg"));
  kivo_test::WriteString(Path("kivo.log"), "");

  stats_test::KivoOutput r = Kivo({"/update"}, /*decorated=*/true);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("KIVO report: \x1b[0;1;31;40mStatistics is allready up to date!!"), std::string::npos);
  EXPECT_NE(r.out.find('\a'), std::string::npos);
  EXPECT_EQ(Log(), "!  1997-03-07 09:05 Statistics allready up to date. Nothing to do.\r\n");
  EXPECT_EQ(kivo_test::ReadBytes(Path("kivo.cfg")), cfg);

  // The guard is the day of the month alone: the 7th of April after the 7th of March.
  SetClock(1997, 4, 7);
  EXPECT_NE(Kivo({"/UPDATE"}).out.find("Statistics is allready up to date!!"), std::string::npos);
  EXPECT_EQ(kivo_test::ReadBytes(Path("kivo.cfg")), cfg);
}

TEST_F(StatisticsUpdateTest, SixteenBitTotalsWrapAndTheReportShowsTheSign) {
  stats::ConfigRecord c = Cfg();
  StatCounters week = Counters(0);
  // The largest int16_t: 32767 + 1 becomes -32768. The fixture's day, Friday the 7th, resets
  // nothing, so the 32767 is still there when the 1 is added.
  week[stats::kInboundCalls] = 32767;
  c.set_weekCounters(week);
  WriteCfg(c);
  stats::LastCallRecord call = stats_test::SampleLastCall();
  call.yesterday.calls[stats::kInboundCalls] = 1;
  WriteLastCall(call);

  ASSERT_EQ(Kivo({"/UPDATE"}).exit_code, 0);
  EXPECT_EQ(Cfg().weekCounters()[stats::kInboundCalls], -32768);
  EXPECT_EQ(Cfg().CounterTextAt(stats::kInboundCalls), "-32768");

  kivo_test::WriteString(Path("kivo.ctl"), "Week in: @W_INBOUND@\r\n");
  ASSERT_EQ(Kivo({}).exit_code, 0);
  EXPECT_EQ(kivo_test::ReadString(Path("kivo.txt")), "Week in: -32768\r\n");
}

TEST_F(StatisticsUpdateTest, ResetsByHandClearOneSideOnly) {
  const stats::ConfigRecord start = Cfg();
  struct Case {
    std::string letter;
    bool week;
  };
  for (const Case& k : {Case{"W", true}, Case{"w", true}, Case{"M", false}, Case{"m", false}}) {
    SCOPED_TRACE(k.letter);
    // Restoring the record also restores its last update day; without that, /UPDATE would be
    // refused from the second case on.
    WriteCfg(start);
    kivo_test::WriteString(Path("kivo.log"), "");
    ASSERT_EQ(Kivo({"/UPDATE"}).exit_code, 0);  // fills both sides and all texts
    const stats::ConfigRecord updated = Cfg();
    kivo_test::WriteString(Path("kivo.log"), "");

    stats_test::KivoOutput r = Kivo({"/RESET", k.letter});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, k.week ? "Week stats reset to 0\n" : "Month stats reset to 0\n");
    EXPECT_EQ(Log(), k.week ? "+  1997-03-07 09:05 Reseting weekly stats!\r\n"
                            : "+  1997-03-07 09:05 Reseting monthly stats!\r\n");
    stats::ConfigRecord c = Cfg();
    EXPECT_EQ(c.weekCounters(), k.week ? StatCounters{} : updated.weekCounters());
    EXPECT_EQ(c.monthCounters(), k.week ? updated.monthCounters() : StatCounters{});
    for (size_t i = 0; i < 20; ++i) {
      // Indexes 0 to 9 are the week's texts and 10 to 19 the month's. Cleared means an empty text,
      // not "0".
      bool cleared = k.week ? i < 10 : i >= 10;
      EXPECT_EQ(c.CounterTextAt(i), cleared ? "" : updated.CounterTextAt(i)) << i;
    }
    // A reset leaves the update day alone, so a further /UPDATE on the 7th would still be refused.
    EXPECT_EQ(c.lastUpdateDay(), 7);
    EXPECT_EQ(NonStatisticsBytes(c), NonStatisticsBytes(start));

    // A report still shows the totals from the counters: 0 after the reset.
    kivo_test::WriteString(Path("kivo.ctl"), "@W_INBOUND@ @M_INBOUND@\r\n");
    ASSERT_EQ(Kivo({}).exit_code, 0);
    // The kept side shows its start value plus yesterday: 100 + 10 = 110 for the week, 1000 + 10 =
    // 1010 for the month.
    EXPECT_EQ(kivo_test::ReadString(Path("kivo.txt")), k.week ? "0 1010\r\n" : "110 0\r\n");
  }
}

TEST_F(StatisticsUpdateTest, TheResetLineIsLightBlueOnATerminal) {
  EXPECT_EQ(Kivo({"/RESET", "W"}, true).out, "\x1b[0;1;34;40mWeek stats reset to 0\x1b[0;37;40m\n\x1b[0m");
}

TEST_F(StatisticsUpdateTest, AnyOtherResetLetterDoesNothingSilently) {
  auto before = Snapshot();
  // The letter must match as a whole: "WM" and "week" start with a valid letter and are still
  // ignored, as is an empty argument.
  for (const char* letter : {"X", "WM", "", "week"}) {
    stats_test::KivoOutput r = Kivo({"/RESET", letter});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
