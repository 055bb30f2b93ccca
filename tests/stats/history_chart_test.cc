// The chart forms of a report template against exact texts: kivo writes the
// report in its directory with a history beside kivo.cfg, the clock standing
// on Friday 1997-03-07, so the charts end with Thursday 03-06.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/stats/kivo_fixture.h"

namespace {

// Bytes of code page 437: 0xDB is the full block, 0xDD below the left half block.
std::string Blocks(size_t n) { return std::string(n, '\xDB'); }
const std::string kHalf = "\xDD";

// History lines of one counter: (day of March 1997 or of February when
// negative, value); the other counters are 7.
std::string HistoryOf(size_t counter, const std::vector<std::pair<std::string, std::string>>& days) {
  std::string text = "date,inbound,outbound,humans,files_in,files_out,good,bad,requests,kb_in,kb_out\n";
  // Dates are complete YYYY-MM-DD texts and go into the line as given. Values are texts as well,
  // so a case can use 18 digits.
  for (const auto& [date, value] : days) {
    text += date;
    // The 7 in the other nine columns betrays a chart that reads the wrong counter.
    for (size_t k = 0; k < 10; ++k) text += "," + (k == counter ? value : std::string("7"));
    text += "\n";
  }
  return text;
}

// The week of the first case: a Sunday without a line.
const std::vector<std::pair<std::string, std::string>> kWeek = {
    {"1997-02-28", "10"}, {"1997-03-01", "20"}, {"1997-03-03", "40"},
    {"1997-03-04", "5"},  {"1997-03-05", "0"},  {"1997-03-06", "25"},
};

class HistoryChartTest : public stats_test::KivoDirTest {
 protected:
  // Runs the program with a report name and a template name and returns the finished report. Each
  // call uses the same chart.txt, so the exact comparisons also need the previous report to be
  // replaced.
  std::string Report(const std::string& template_text) {
    kivo_test::WriteString(Path("chart.ctl"), template_text);
    stats_test::KivoOutput r = Kivo({"chart.txt", "chart.ctl"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return kivo_test::ReadString(Path("chart.txt"));
  }
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// A bar is measured in half blocks against the largest value of the days shown. 50 blocks are 100
// halves: 10 of 40 gives 25, which is 12 blocks and a half, and 5 of 40 gives 12.5, rounded up to
// 13. Zero and negative values get no bar, but 1 beside 32767 still gets a half. A long number
// shortens the bar to keep the line at 79 characters: 15 for the date, 45 blocks, a blank and 18
// digits.
TEST_F(HistoryChartTest, ChartsAndSparksOfTheLastDays) {
  // A spark has one character per day: '.' for a missing day, a blank for zero, otherwise one of
  // four shades by quarters of the largest value. With 40 as the largest, 10 gives 0xB0, 20 gives
  // 0xB1, 25 (2.5 quarters) 0xB2 and 40 gives 0xDB.
  const struct {
    const char* name;
    std::string history;
    // A chart form must be alone on its line, apart from blanks and tabs; a spark may stand inside
    // text. The day count runs from 1 to 62, and names are upper case. Whatever does not fit is
    // printed unchanged.
    std::string template_line;
    std::vector<std::string> expected;
  } kCases[] = {
      {"a week with one missing day", HistoryOf(0, kWeek), "@CHART:INBOUND:7@",
       {"Friday   02-28 " + Blocks(12) + kHalf + " 10", "Saturday 03-01 " + Blocks(25) + " 20",
        "Sunday   03-02 missing", "Monday   03-03 " + Blocks(50) + " 40", "Tuesday  03-04 " + Blocks(6) + kHalf + " 5",
        "Wednsday 03-05 0", "Thursday 03-06 " + Blocks(31) + kHalf + " 25"}},
      {"the spark of that week", HistoryOf(0, kWeek), "Calls in [@SPARK:INBOUND:7@] @Y_INBOUND@ yesterday",
       {"Calls in [\xB0\xB1.\xDB\xB0 \xB2] 10 yesterday"}},
      {"all zeros", HistoryOf(2, {{"1997-03-04", "0"}, {"1997-03-05", "0"}, {"1997-03-06", "0"}}),
       "  @CHART:HUMANS:3@\t",
       {"Tuesday  03-04 0", "Wednsday 03-05 0", "Thursday 03-06 0"}},
      {"the spark of zeros", HistoryOf(2, {{"1997-03-05", "0"}, {"1997-03-06", "0"}}), "[@SPARK:HUMANS:2@]",
       {"[  ]"}},
      {"one huge value", HistoryOf(8, {{"1997-03-04", "1"}, {"1997-03-05", "32767"}, {"1997-03-06", "-2"}}),
       "@CHART:KBIN:3@",
       {"Tuesday  03-04 " + kHalf + " 1", "Wednsday 03-05 " + Blocks(50) + " 32767", "Thursday 03-06 -2"}},
      {"the spark of one huge value", HistoryOf(8, {{"1997-03-04", "1"}, {"1997-03-05", "32767"}, {"1997-03-06", "2"}}),
       "@SPARK:KBIN:3@", {"\xB0\xDB\xB0"}},
      {"a value as wide as a line allows", HistoryOf(9, {{"1997-03-05", "1"}, {"1997-03-06", "123456789012345678"}}),
       "@CHART:KBOUT:1@", {"Thursday 03-06 " + Blocks(45) + " 123456789012345678"}},
      {"N larger than the history", HistoryOf(1, {{"1997-03-05", "3"}, {"1997-03-06", "6"}}), "@CHART:OUTBOUND:4@",
       {"Monday   03-03 missing", "Tuesday  03-04 missing", "Wednsday 03-05 " + Blocks(25) + " 3",
        "Thursday 03-06 " + Blocks(50) + " 6"}},
      {"the spark larger than the history", HistoryOf(1, {{"1997-03-05", "3"}, {"1997-03-06", "6"}}),
       "@SPARK:OUTBOUND:4@", {"..\xB1\xDB"}},
      {"no history, chart", "", "@CHART:GOODCON:7@", {"no history yet"}},
      {"no history, spark", "", "Trend: @SPARK:BADCON:62@.", {"Trend: no history yet."}},
      {"forms that are none stay as written", HistoryOf(0, kWeek),
       "@CHART:FOO:7@ @SPARK:INBOUND:0@ @SPARK:INBOUND:63@ @SPARK:inbound:7@ @SPARK:INBOUND:7",
       {"@CHART:FOO:7@ @SPARK:INBOUND:0@ @SPARK:INBOUND:63@ @SPARK:inbound:7@ @SPARK:INBOUND:7"}},
      {"a chart form inside a line is none", HistoryOf(0, kWeek), "x @CHART:INBOUND:7@",
       {"x @CHART:INBOUND:7@"}},
      {"a spark after a false start", HistoryOf(0, kWeek), "@SPARK:@SPARK:INBOUND:1@", {"@SPARK:\xDB"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The directory lives through the whole loop, so the history of the case before must go first.
    // A case with an empty history then runs with no file, which gives "no history yet" and not an
    // error.
    std::filesystem::remove(Path("kivo-history.csv"));
    if (!c.history.empty()) kivo_test::WriteString(Path("kivo-history.csv"), c.history);
    // The fixed lines around the form show that the report goes on after it and that the line
    // starting with ';' is left out.
    EXPECT_EQ(Report("head @DATE@\r\n" + c.template_line + "\r\n; comment\r\ntail\r\n"),
              "head 1997-03-07\r\n" + Lines(c.expected) + "tail\r\n");
  }
}

// The weekday is padded to eight characters before the date, whether it is a name or, for
// "english", the bare number: Tuesday is 2.
TEST_F(HistoryChartTest, WeekdaysFollowTheLanguage) {
  kivo_test::WriteString(Path("kivo-history.csv"), HistoryOf(0, {{"1997-03-04", "2"}, {"1997-03-06", "4"}}));
  const struct {
    const char* language;
    std::vector<std::string> expected;
  } kLanguages[] = {
      {"SWEDISH", {"Tisdag   03-04 " + Blocks(25) + " 2", "Onsdag   03-05 missing", "Torsdag  03-06 " + Blocks(50) + " 4"}},
      {"english", {"2        03-04 " + Blocks(25) + " 2", "3        03-05 missing", "4        03-06 " + Blocks(50) + " 4"}},
  };
  for (const auto& l : kLanguages) {
    SCOPED_TRACE(l.language);
    stats::ConfigRecord c = Cfg();
    c.SetText(stats::kLanguage, l.language);
    WriteCfg(c);
    EXPECT_EQ(Report("@CHART:INBOUND:3@\r\n"), Lines(l.expected));
  }
}

TEST_F(HistoryChartTest, DamagedLinesAreToldAndAnUnreadableHistoryStopsTheReport) {
  kivo_test::WriteString(Path("kivo-history.csv"), HistoryOf(0, {{"1997-03-06", "4"}}) + "1997-03-07,1\n");
  kivo_test::WriteString(Path("chart.ctl"), "@SPARK:INBOUND:2@\r\n@CHART:INBOUND:1@\r\n");
  stats_test::KivoOutput r = Kivo({"chart.txt", "chart.ctl"});
  EXPECT_EQ(r.exit_code, 0);
  // Read once per report, so told once.
  EXPECT_EQ(r.err, "KIVO: kivo-history.csv line 3: 2 fields where 11 belong; the line is skipped\n");
  EXPECT_EQ(kivo_test::ReadString(Path("chart.txt")), ".\xDB\r\nThursday 03-06 " + Blocks(50) + " 4\r\n");

  std::filesystem::remove(Path("kivo-history.csv"));
  // A directory under the file's name makes reading fail. Unlike a missing history, this must end
  // with a nonzero exit code and name the file.
  kivo_test::MakeDir(Path("kivo-history.csv"));
  r = Kivo({"chart.txt", "chart.ctl"});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("kivo-history.csv"), std::string::npos) << r.err;
}

}  // namespace
