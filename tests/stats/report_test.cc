// Writing reports from templates, and the /LIST screen.
#include <gtest/gtest.h>

#include "stats/macro_table.h"
#include "stats/screens.h"
#include "tests/stats/kivo_fixture.h"

namespace {

class ReportTest : public stats_test::KivoDirTest {};

TEST_F(ReportTest, EveryMacroCommentsAndLineEnds) {
  stats::ConfigRecord c = Cfg();
  // The counters differ within each set, so two macros that were swapped would show. The values
  // -10 and 32767 check the sign and the upper end of a signed 16-bit number.
  c.set_weekCounters(stats::StatCounters{{1, 2, 3, 4, 5, 6, 7, 8, 9, -10}});
  c.set_monthCounters(stats::StatCounters{{11, 12, 13, 14, 15, 16, 17, 18, 19, 32767}});
  // The language decides the weekday name: the Monday set below is expected as "M\x86ndag", with a
  // single code page byte for its second letter.
  c.SetText(stats::kLanguage, "SWEDISH");
  WriteCfg(c);
  SetClock(1997, 3, 10, 23, 4);  // a Monday
  std::string ctl;
  for (const char* name : stats::kMacroNames) ctl += std::string(name) + "=" + name + "\r\n";
  // A semicolon in the first column drops the whole line from the report. With a blank before it
  // the line is ordinary text and its macro is expanded.
  ctl += ";a comment @DATE@\r\n";
  ctl += " ;not a comment @DATE@\r\n";
  ctl += "\r\n";                  // empty lines stay
  // The @ that closes TIME is used up by that macro, so what follows is the plain text DATE@ and
  // the line comes out as "23:04DATE@".
  ctl += "@TIME@DATE@\n";         // a bare LF ends a line too
  ctl += "no line end @VERSION@";  // the last line has none
  kivo_test::WriteString(Path("kivo.ctl"), ctl);

  stats_test::KivoOutput r = Kivo({});
  EXPECT_EQ(r.exit_code, 0);
  // The values stand in the order of kMacroNames, because the loop below pairs them by index. A
  // macro added or moved there needs the same change here.
  const char* const kValues[] = {
      "Central Hub", "Stockholm", "2:200/0", "2", "200", "0", "0",
      "Rune's BBS", "Umea, Sweden", "2:201/100.5", "2", "201", "100", "5",
      "1", "2", "3", "4", "5", "6", "7", "8", "12", "-25536",
      "10", "20", "30", "40", "50", "60", "70", "80", "0", "1",
      "23:04", "1997-03-10", "M\x86ndag", "1.0b", "Sam Sysop", "Kivo Test BBS", "Lund",
      "1", "2", "3", "4", "5", "6", "7", "8", "9", "-10",
      "11", "12", "13", "14", "15", "16", "17", "18", "19", "32767",
  };
  std::string want;
  for (size_t i = 0; i < stats::kMacroCount; ++i) {
    // The value stands in for the name on both sides of the "=".
    want += std::string(kValues[i]) + "=" + kValues[i] + "\r\n";
  }
  // Both the line ended by a bare LF and the last line without an end are written with CR LF.
  want += " ;not a comment 1997-03-10\r\n\r\n23:04DATE@\r\nno line end 1.0b\r\n";
  EXPECT_EQ(kivo_test::ReadString(Path("kivo.txt")), want);
  EXPECT_EQ(Log(), "+  1997-03-10 23:04 Created output file!\r\n");
  EXPECT_EQ(r.out, std::string(stats::kBannerText) + "\n");
}

TEST_F(ReportTest, LongLinesAreCutOnReadingAndOnExpanding) {
  stats::LastCallRecord call = stats_test::SampleLastCall();
  call.outbound.name = std::string(30, 'N');
  WriteLastCall(call);
  // The template line has 120 + 10 + 120 = 250 characters and is read whole. The 30-character name
  // makes it 270, so the cut to 255 leaves 120 + 30 + 105 and drops the last 15 of the b's.
  std::string ctl = std::string(120, 'a') + "@LOS_NAME@" + std::string(120, 'b') + "\r\n";  // 250
  ctl += std::string(300, 'c') + "\r\n";          // beyond 255 dropped on reading
  ctl += std::string(255, 'd') + "\r\n";          // exactly full, CR LF still the line end
  // The 254 letters and the CR fill the 255 places, so the x is dropped while the CR stays in
  // front of the written CR LF.
  ctl += std::string(254, 'e') + "\r" + "x\r\n";  // a lone CR is text, and then cut
  kivo_test::WriteString(Path("kivo.ctl"), ctl);
  ASSERT_EQ(Kivo({}).exit_code, 0);
  std::string want = std::string(120, 'a') + std::string(30, 'N') + std::string(105, 'b') + "\r\n";
  want += std::string(255, 'c') + "\r\n";
  want += std::string(255, 'd') + "\r\n";
  want += std::string(254, 'e') + "\r" + "\r\n";
  EXPECT_EQ(kivo_test::ReadString(Path("kivo.txt")), want);
}

TEST_F(ReportTest, AnyByteValuePassesThrough) {
  stats::LastCallRecord call = stats_test::SampleLastCall();
  call.inbound.name = std::string("\x00\xff\x1a\x07N", 5);
  WriteLastCall(call);
  // The lengths are given because a string built from the bare literal would end at its first zero
  // byte. The template has 19 bytes, and the 10-character macro replaced by a 5-byte name leaves
  // 14.
  const std::string ctl("\x00\xff\x1a\x81 @LIS_NAME@ \x00\r\n", 19);
  kivo_test::WriteString(Path("kivo.ctl"), ctl);
  ASSERT_EQ(Kivo({}).exit_code, 0);
  EXPECT_EQ(kivo_test::ReadString(Path("kivo.txt")),
            std::string("\x00\xff\x1a\x81 \x00\xff\x1a\x07N \x00\r\n", 14));
}

TEST_F(ReportTest, AnEmptyTemplateGivesAnEmptyReportAndAnOldReportIsEmptied) {
  kivo_test::WriteString(Path("kivo.ctl"), "");
  // Old text is put in place so that the test can tell an emptied report from one that was never
  // opened.
  kivo_test::WriteString(Path("kivo.txt"), "yesterday's report\r\n");
  ASSERT_EQ(Kivo({}).exit_code, 0);
  EXPECT_TRUE(kivo_test::PathExists(Path("kivo.txt")));
  EXPECT_EQ(kivo_test::ReadString(Path("kivo.txt")), "");
}

TEST_F(ReportTest, FilesNamedOnTheCommandLineOrInTheRecord) {
  kivo_test::WriteString(Path("kivo.ctl"), "daily @DATE@\r\n");
  kivo_test::WriteString(Path("other.ctl"), "other @DATE@\r\n");
  stats::ConfigRecord c = Cfg();
  c.SetText(stats::kDailyOutFile, "daily.out");
  WriteCfg(c);
  ASSERT_EQ(Kivo({}).exit_code, 0);
  EXPECT_EQ(kivo_test::ReadString(Path("daily.out")), "daily 1997-03-07\r\n");
  // One word replaces the report name from the record, while the template is still kivo.ctl. A
  // second word replaces the template as well.
  ASSERT_EQ(Kivo({"one.txt"}).exit_code, 0);
  EXPECT_EQ(kivo_test::ReadString(Path("one.txt")), "daily 1997-03-07\r\n");
  ASSERT_EQ(Kivo({"two.txt", "OTHER.CTL"}).exit_code, 0);  // an existing file in any case
  EXPECT_EQ(kivo_test::ReadString(Path("two.txt")), "other 1997-03-07\r\n");
  // A report file of a mixed-case command word is an ordinary file name.
  ASSERT_EQ(Kivo({"Post"}).exit_code, 0);
  EXPECT_EQ(kivo_test::ReadString(Path("Post")), "daily 1997-03-07\r\n");
}

TEST_F(ReportTest, AMissingTemplateLeavesTheEmptyReportAndEndsWithTwo) {
  kivo_test::WriteString(Path("kivo.txt"), "old");
  stats_test::KivoOutput r = Kivo({});
  // The exit code is the number of the run-time error in the message.
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "KIVO: run-time error 2 (File not found): kivo.ctl\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(kivo_test::ReadString(Path("kivo.txt")), "");  // created before the template was opened
  EXPECT_EQ(Log(), "");                                    // the log line comes after the opening
}

TEST_F(ReportTest, AReportInAMissingDirectoryEndsWithThree) {
  kivo_test::WriteString(Path("kivo.ctl"), "x\r\n");
  // Here the report itself cannot be created, so the run ends before anything in the directory
  // changes, the log included.
  auto before = Snapshot();
  stats_test::KivoOutput r = Kivo({"nodir/kivo.txt"});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.err, "KIVO: run-time error 3 (Path not found): nodir/kivo.txt\n");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ReportTest, ListShowsTheNamesInFourColumns) {
  auto r = Kivo({"/LIST"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(Log(), "+  1997-03-07 09:05 Listed macros with /LIST\r\n");
  std::vector<std::string> lines;
  size_t start = 0;
  // Collects the lines that end in a newline; text after the last newline would not be counted.
  for (size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(r.out.substr(start, nl - start));
  }
  // The title, an empty line and 20 rows. The 61 names run down the columns, 20 to a column, so
  // the fourth column holds one name and just the first row shows four.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "  Current Macro list: ");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "@LOS_NAME@         @T_BADCON@       @LOCATION@       @M_KBOUT@");
  EXPECT_EQ(lines[3], "@LOS_LOC@          @T_REQUESTS@     @W_INBOUND@");
  EXPECT_EQ(lines[21], "@T_GOODCON@        @SYSTEM@         @M_KBIN@");
  EXPECT_EQ(pauses_, 0);  // no fade-in off a terminal
}

TEST_F(ReportTest, ListFadesInNameByNameOnATerminal) {
  auto r = Kivo({"/LIST"}, /*decorated=*/true);
  // Each of the 61 names is drawn in three colours with one pause per colour.
  EXPECT_EQ(pauses_, 61 * 3);
  // Name 21 at column 20, row 3: dark grey, blue, light blue.
  const std::string at = "\x1b[3;20H";
  EXPECT_NE(r.out.find(at + "\x1b[0;1;30;40m@T_BADCON@" + at + "\x1b[0;34;40m@T_BADCON@" + at +
                       "\x1b[0;1;34;40m@T_BADCON@"),
            std::string::npos);
  EXPECT_NE(r.out.find("\x1b[1;1H\x1b[0;1;37;44m  Current Macro list: "), std::string::npos);
  // Name 61 starts the fourth column, at the same column 54 where the plain listing puts it.
  EXPECT_NE(r.out.find("\x1b[3;54H\x1b[0;1;30;40m@M_KBOUT@"), std::string::npos);
  // The last 11 characters are the cursor move to row 24 (7) and the colour reset (4), so the
  // prompt appears below the list.
  EXPECT_EQ(r.out.substr(r.out.size() - 11), "\x1b[24;1H\x1b[0m");
}

}  // namespace
