// The macro table and the expansion of one template line.
#include "stats/macro_table.h"

#include <gtest/gtest.h>

#include "tests/stats/kivo_fixture.h"

namespace {

stats::MacroTable Table() {
  stats::MacroSources s;
  s.call = stats_test::SampleLastCall();
  s.now = platform::MakeDateTime(1997, 3, 7, 9, 5, 0);
  s.language = "ENGLISH";
  s.sysopName = "Sam Sysop";
  s.systemName = "Kivo Test BBS";
  s.location = "Lund";
  for (size_t i = 0; i < stats::kCounterCount; ++i) {
    s.week[i] = static_cast<int16_t>(100 + i);
    s.month[i] = static_cast<int16_t>(-200 - static_cast<int>(i));
  }
  return stats::BuildMacroTable(s);
}

TEST(MacroTable, EveryMacroHasItsValueInTableOrder) {
  const char* const kExpected[stats::kMacroCount][2] = {
      {"@LOS_NAME@", "Central Hub"}, {"@LOS_LOC@", "Stockholm"}, {"@LOS_AKA@", "2:200/0"},
      {"@LOS_ZONE@", "2"},           {"@LOS_NET@", "200"},       {"@LOS_NODE@", "0"},
      {"@LOS_POINT@", "0"},          {"@LIS_NAME@", "Rune's BBS"}, {"@LIS_LOC@", "Umea, Sweden"},
      {"@LIS_AKA@", "2:201/100.5"},  {"@LIS_ZONE@", "2"},        {"@LIS_NET@", "201"},
      {"@LIS_NODE@", "100"},         {"@LIS_POINT@", "5"},       {"@T_INBOUND@", "1"},
      {"@T_OUTBOUND@", "2"},         {"@T_HUMANS@", "3"},        {"@T_FILESIN@", "4"},
      {"@T_FILESOUT@", "5"},         {"@T_GOODCON@", "6"},       {"@T_BADCON@", "7"},
      {"@T_REQUESTS@", "8"},         {"@T_KBIN@", "12"},         {"@T_KBOUT@", "-25536"},
      {"@Y_INBOUND@", "10"},         {"@Y_OUTBOUND@", "20"},     {"@Y_HUMANS@", "30"},
      {"@Y_FILESIN@", "40"},         {"@Y_FILESOUT@", "50"},     {"@Y_GOODCON@", "60"},
      {"@Y_BADCON@", "70"},          {"@Y_REQUESTS@", "80"},     {"@Y_KBIN@", "0"},
      {"@Y_KBOUT@", "1"},            {"@TIME@", "09:05"},        {"@DATE@", "1997-03-07"},
      {"@WEEKDAY@", "Friday"},       {"@VERSION@", "1.0b"},      {"@SYSOP@", "Sam Sysop"},
      {"@SYSTEM@", "Kivo Test BBS"}, {"@LOCATION@", "Lund"},     {"@W_INBOUND@", "100"},
      {"@W_OUTBOUND@", "101"},       {"@W_HUMANS@", "102"},      {"@W_FILESIN@", "103"},
      {"@W_FILESOUT@", "104"},       {"@W_GOODCON@", "105"},     {"@W_BADCON@", "106"},
      {"@W_REQUESTS@", "107"},       {"@W_KBIN@", "108"},        {"@W_KBOUT@", "109"},
      {"@M_INBOUND@", "-200"},       {"@M_OUTBOUND@", "-201"},   {"@M_HUMANS@", "-202"},
      {"@M_FILESIN@", "-203"},       {"@M_FILESOUT@", "-204"},   {"@M_GOODCON@", "-205"},
      {"@M_BADCON@", "-206"},        {"@M_REQUESTS@", "-207"},   {"@M_KBIN@", "-208"},
      {"@M_KBOUT@", "-209"},
  };
  stats::MacroTable t = Table();
  for (size_t i = 0; i < stats::kMacroCount; ++i) {
    EXPECT_STREQ(stats::kMacroNames[i], kExpected[i][0]) << i;
    EXPECT_EQ(t.values[i], kExpected[i][1]) << kExpected[i][0];
    // Each name alone on a line becomes its value.
    EXPECT_EQ(stats::ExpandLine(kExpected[i][0], t), kExpected[i][1]);
  }
}

TEST(ExpandLine, ReplacementRules) {
  stats::MacroTable t = Table();
  const struct {
    const char* line;
    const char* expanded;
  } kCases[] = {
      {"Date @DATE@ and again @DATE@.", "Date 1997-03-07 and again 1997-03-07."},
      {"@TIME@DATE@", "09:05DATE@"},  // the shared @ goes to the first macro
      {"@time@ @Date@", "@time@ @Date@"},  // case matters
      {"@NOT_A_MACRO@ @ @@ @DATE", "@NOT_A_MACRO@ @ @@ @DATE"},
      {" ;@DATE@", " ;1997-03-07"},  // not a comment when anything stands before the ;
      {"\t@SYSOP@\t", "\tSam Sysop\t"},
      {"", ""},
      {"@SYSTEM@@LOCATION@", "Kivo Test BBSLund"},
  };
  for (const auto& c : kCases) EXPECT_EQ(stats::ExpandLine(c.line, t), c.expanded) << c.line;
}

TEST(ExpandLine, AnyByteValuePassesThrough) {
  stats::MacroTable t = Table();
  const std::string line("\x00\xff\x1a\r\x81@DATE@\x00", 12);
  EXPECT_EQ(stats::ExpandLine(line, t), std::string("\x00\xff\x1a\r\x81", 5) + "1997-03-07" + std::string(1, '\0'));
}

TEST(ExpandLine, ValuesAreSearchedByLaterMacrosOnlyAndOwnNamesNeverLoop) {
  stats::MacroTable t = Table();
  // A remote system that calls itself after macros: its own name stays, the
  // later @DATE@ inside it is replaced, the earlier @LOS_NAME@ is not.
  t.values[7] = "X@LIS_NAME@ @DATE@ @LOS_NAME@";  // @LIS_NAME@
  EXPECT_EQ(stats::ExpandLine("<@LIS_NAME@|@LIS_NAME@>", t),
            "<X@LIS_NAME@ 1997-03-07 @LOS_NAME@|X@LIS_NAME@ 1997-03-07 @LOS_NAME@>");
  // A value that makes a new name together with the text behind it.
  t.values[7] = "@LIS_";
  EXPECT_EQ(stats::ExpandLine("@LIS_NAME@NAME@", t), "@LIS_NAME@");
}

TEST(ExpandLine, LinesAreCutAfterTheTwoHundredFiftyFifthCharacter) {
  stats::MacroTable t = Table();
  t.values[0] = std::string(30, 'N');  // @LOS_NAME@, a 30-character name
  std::string line = std::string(120, 'a') + "@LOS_NAME@" + std::string(120, 'b');  // 250
  std::string want = std::string(120, 'a') + std::string(30, 'N') + std::string(105, 'b');
  EXPECT_EQ(stats::ExpandLine(line, t), want);
  // A macro pushed behind the cut is gone, not half-replaced.
  line = std::string(240, 'a') + "@LOS_NAME@" + "@DATE@";
  EXPECT_EQ(stats::ExpandLine(line, t), std::string(240, 'a') + std::string(15, 'N'));
  // The expansion never grows past 255 however many values go in.
  std::string many;
  for (int i = 0; i < 40; ++i) many += "@DATE@";
  EXPECT_EQ(stats::ExpandLine(many, t).size(), 255u);
}

TEST(ExpandLine, WidthForms) {
  stats::MacroTable t = Table();  // @T_INBOUND@ 1, @T_KBOUT@ -25536, @SYSTEM@ Kivo Test BBS
  const struct {
    const char* line;
    const char* expanded;
  } kCases[] = {
      {"[@T_INBOUND:6@]", "[     1]"},
      {"[@T_INBOUND:-6@]", "[1     ]"},
      {"[@T_KBOUT:3@][@T_KBOUT:-3@]", "[-25536][-25536]"},  // longer than the width: kept whole
      {"[@T_KBOUT:6@]", "[-25536]"},                        // exactly the width
      {"[@T_INBOUND:1@]", "[1]"},
      {"@T_INBOUND:4@@T_OUTBOUND:-4@|", "   12   |"},     // next to each other
      {"@T_INBOUND:3@@T_INBOUND@@T_INBOUND:-3@", "  111  "},  // plain and width forms in order
      {"@TIME:7@DATE:-12@", "  09:05DATE:-12@"},            // the shared @ goes to the first
      {"@TIME:7@@DATE:-12@|", "  09:051997-03-07  |"},
      // Widths that are not 1 to 255 without leading zeros stay as written.
      {"@T_INBOUND:0@ @T_INBOUND:06@ @T_INBOUND:256@ @T_INBOUND:-0@",
       "@T_INBOUND:0@ @T_INBOUND:06@ @T_INBOUND:256@ @T_INBOUND:-0@"},
      {"@T_INBOUND:+6@ @T_INBOUND:6 @T_INBOUND:@ @T_INBOUND:--6@ @T_INBOUND:6x@",
       "@T_INBOUND:+6@ @T_INBOUND:6 @T_INBOUND:@ @T_INBOUND:--6@ @T_INBOUND:6x@"},
      {"@T_INBOUND:1000000000000000000000@", "@T_INBOUND:1000000000000000000000@"},
      {"@t_inbound:6@ @NOT_A_MACRO:6@", "@t_inbound:6@ @NOT_A_MACRO:6@"},
      // An invalid form before a valid one: the search goes on to the valid one.
      {"@T_INBOUND:06@T_INBOUND:2@", "@T_INBOUND:06 1"},
      {"@SYSTEM:-15@|@SYSTEM:15@", "Kivo Test BBS  |  Kivo Test BBS"},
  };
  for (const auto& c : kCases) EXPECT_EQ(stats::ExpandLine(c.line, t), c.expanded) << c.line;
}

TEST(ExpandLine, WidthFormsKeepTheCutAndTheOwnNameRule) {
  stats::MacroTable t = Table();
  // A width of 255 on a line that already holds text: cut after the 255th character.
  std::string line = "abc@T_INBOUND:255@";
  EXPECT_EQ(stats::ExpandLine(line, t), "abc" + std::string(252, ' '));
  line = std::string(250, 'x') + "@T_INBOUND:-9@";  // 264 characters, cut on reading to 255
  EXPECT_EQ(stats::ExpandLine(line, t), std::string(250, 'x') + "@T_IN");
  line = std::string(240, 'x') + "@T_INBOUND:-9@";
  EXPECT_EQ(stats::ExpandLine(line, t), std::string(240, 'x') + "1" + std::string(8, ' '));
  // A value holding a width form of its own name is not searched again.
  t.values[7] = "<@LIS_NAME:3@>";
  EXPECT_EQ(stats::ExpandLine("@LIS_NAME:-16@|@LIS_NAME@", t), "<@LIS_NAME:3@>  |<@LIS_NAME:3@>");
}

}  // namespace
