// kivo --svg and --html in-process: what they need, what they refuse, and what
// the documents hold. How the SVG renders is the picture tests' matter.
#include <gtest/gtest.h>

#include <filesystem>

#include "stats/history_picture.h"
#include "tests/stats/kivo_fixture.h"

namespace {

using stats_test::KivoOutput;

// Days of March 1997 (1..n without the ones in gaps), inbound = day number.
std::string HistoryOfMarch(int n, std::vector<int> gaps = {}) {
  // Each row fills all ten counters of the header: the day number, seven ones, then 100 kB in and
  // -200 kB out. HistoryOfMarch(20, {15}) gives 19 rows and no row for the 15th.
  std::string text = std::string(stats::kHistoryHeader) + "\n";
  for (int d = 1; d <= n; ++d) {
    if (std::find(gaps.begin(), gaps.end(), d) != gaps.end()) continue;
    text += "1997-03-" + std::string(d < 10 ? "0" : "") + std::to_string(d) + "," + std::to_string(d) +
            ",1,1,1,1,1,1,1,100,-200\n";
  }
  return text;
}

// The search goes on one character after the start of the last match, so overlapping matches count
// as well: "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class HistoryPictureTest : public stats_test::KivoDirTest {};

TEST_F(HistoryPictureTest, PicturesNeedOnlyKivoCfgAndTheHistoryAndLogNothing) {
  kivo_test::WriteString(Path("kivo-history.csv"), HistoryOfMarch(6));
  // Neither the call data nor the log exists during the runs. A run that wrote a log line would
  // have to create kivo.log again, and the last snapshot would show it.
  std::filesystem::remove(Path("fd/lastcall.fd"));
  std::filesystem::remove(Path("kivo.log"));
  const auto before = Snapshot();
  for (const char* form : {"--svg", "--html"}) {
    SCOPED_TRACE(form);
    // The picture goes to the parent directory because a file inside the kivo directory would
    // change the snapshot.
    KivoOutput r = Kivo({form, "../picture.out", "--days", "3"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::string text = kivo_test::ReadString(Path("../picture.out"));
    // Of the days 1 to 6, --days 3 keeps 4, 5 and 6. The page passes the same check as the bare
    // picture.
    EXPECT_NE(text.find("the 3 days 1997-03-04 to 1997-03-06"), std::string::npos);
    // Without this the --html round could pass by reading the file the --svg round left behind.
    std::filesystem::remove(Path("../picture.out"));
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(HistoryPictureTest, WrongCommandLinesAndMissingFilesAreRefused) {
  const struct {
    std::vector<std::string> args;
    int exit_code;
    const char* err;
  } kCases[] = {
      {{"--svg"}, 1, "KIVO: usage: kivo --svg FILE [--days N] or kivo --html FILE [--days N], N 1 to 3660\n"},
      {{"--html", "-o"}, 1, "KIVO: usage:"},
      {{"--svg", "a.svg", "--days"}, 1, "KIVO: usage:"},
      {{"--svg", "a.svg", "--days", "0"}, 1, "KIVO: usage:"},
      {{"--svg", "a.svg", "--days", "3661"}, 1, "KIVO: usage:"},
      {{"--svg", "a.svg", "--days", "7x"}, 1, "KIVO: usage:"},
      {{"--svg", "a.svg", "--weeks", "7"}, 1, "KIVO: usage:"},
      {{"--svg", "fd"}, 5, "KIVO: run-time error 5 (File access denied): fd\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    KivoOutput r = Kivo(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code);
    // Only as many characters as the expected text has are compared, so "KIVO: usage:" matches the
    // start of the long message that the first case spells out.
    EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err);
    EXPECT_FALSE(kivo_test::PathExists(Path("a.svg")));
  }
  // This comes after the table because those cases must fail for their arguments while the
  // configuration is still there.
  std::filesystem::remove(Path("kivo.cfg"));
  KivoOutput r = Kivo({"--svg", "a.svg"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "KIVO: !ERROR: Cant find cfg file! Run KIVOCFG!\n");
}

TEST_F(HistoryPictureTest, TheSvgShowsTheLastDaysWithGapsAndAnEscapedTitle) {
  stats::History h = stats::ParseHistory(HistoryOfMarch(20, {15}), "h");
  const struct {
    const char* name;
    int days;
    const char* range;
    size_t polylines;  // four series, each broken by a gap
    size_t bars;       // of kB in, one a day with a line, and the legend's
  } kCases[] = {
      {"the last 10 days, one gap", 10, "the 10 days 1997-03-11 to 1997-03-20", 8, 10},
      {"the last 5 days, no gap", 5, "the 5 days 1997-03-16 to 1997-03-20", 4, 6},
      {"more days than the history holds", 60, "the 20 days 1997-03-01 to 1997-03-20", 8, 20},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string svg = stats::HistorySvg(h, "Bj\x94rk & <Co> \"1\"\x01", c.days);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(svg.find(c.range), std::string::npos);
    // With 10 days the window is the 11th to the 20th. The missing 15th cuts each of the four
    // series in two, which makes 8 lines; the window from the 16th has no gap and keeps 4.
    EXPECT_EQ(Count(svg, "<polyline"), c.polylines);
    // A wrapped (negative) kilobyte counter draws no bar: only kB in has bars.
    EXPECT_EQ(Count(svg, "fill=\"#f5c99b\"/>"), 1u);  // the legend's
    // Ten days with one missing give 9 bars, and the legend's box of the same colour makes 10.
    EXPECT_EQ(Count(svg, "fill=\"#9cc3e6\"/>"), c.bars);
    // The name is given in code page 437, where 0x94 is an o with two dots and 0x01 a smiling
    // face. Both must come out as UTF-8, and the markup characters as entities.
    EXPECT_NE(svg.find("<title>Bj\xC3\xB6rk &amp; &lt;Co&gt; &quot;1&quot;\xE2\x98\xBA</title>"), std::string::npos);
  }
  EXPECT_NE(stats::HistorySvg(stats::History(), "X", 60).find(">no history yet</text>"), std::string::npos);
}

TEST_F(HistoryPictureTest, ThePageHoldsTheSvgAndTheLastDaysNewestFirst) {
  stats::History h = stats::ParseHistory(HistoryOfMarch(20, {19}), "h");
  const std::string html = stats::HistoryHtml(h, "A&B", 60);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>A&amp;B</title>", 0), 0u);
  EXPECT_EQ(Count(html, "<svg "), 1u);
  // The table stops at 14 rows although 60 days were asked for. Rows count, not calendar days: the
  // 20th, then the 18th down to the 6th, since the 19th has no row.
  EXPECT_EQ(Count(html, "<tr><td>"), 14u);
  // Equal positions mean that the first row of the table is the one for the 20th, so the newest
  // day stands on top.
  EXPECT_EQ(html.find("<tr><td>"),
            html.find("<tr><td>1997-03-20</td><td>20</td><td>1</td><td>1</td><td>1</td><td>1</td><td>1</td><td>1</td>"
                      "<td>1</td><td>100</td><td>-200</td></tr>\n"));
  EXPECT_EQ(html.find("1997-03-19</td>"), std::string::npos);
  EXPECT_NE(html.find("<tr><td>1997-03-06</td>"), std::string::npos);
  EXPECT_EQ(html.find("<tr><td>1997-03-05</td>"), std::string::npos);
}

}  // namespace
