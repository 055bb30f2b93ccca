/*
 * Checks the command line that is built from the posting fields of a configuration record. The
 * tests start from an enabled default record, change some fields and compare the whole line or
 * look for pieces of it. UpdatePostCommandLine works on the record and leaves the line in its
 * kPostCommandLine field, while BuildPostCommandLine returns the line for a PostingFields value.
 * Splitting the line at blanks, as some tests do, shows whether each option has stayed one word.
 */
#include "stats/post_command_line.h"

#include <gtest/gtest.h>

#include "platform/process.h"

namespace {

stats::ConfigRecord NewEnabled() {
  stats::ConfigRecord r = stats::ConfigRecord::Defaults();
  r.SetText(stats::kEnabled, "YES");
  return r;
}

TEST(PostCommandLine, TheLineOfANewFile) {
  stats::ConfigRecord r = NewEnabled();
  stats::UpdatePostCommandLine(r);
  // Fields that are empty still leave their bare option: /O and /D stand without an address, and
  // the line ends with a blank.
  EXPECT_EQ(r.Text(stats::kPostCommandLine), "kivo.txt /FKIVO /TAll /SDaily_FD_statistics /AH /ZE /O /D ");
  EXPECT_EQ(r.Text(stats::kSubject), "Daily FD statistics");  // the field keeps its blanks
}

TEST(PostCommandLine, BlanksOfNamesAndSubjectGoOutAsUnderscores) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop set a different field in each case.
    std::string stats::PostingFields::*field;
    const char* value;
    const char* piece;  // as it stands in the line, between two blanks
  };
  const Case cases[] = {
      {"sender", &stats::PostingFields::fromName, "Sam Q Sysop", "/FSam_Q_Sysop"},
      {"recipient", &stats::PostingFields::toName, "All  Users ", "/TAll__Users_"},
      {"subject", &stats::PostingFields::subject, " Weekly\tnumbers", "/S_Weekly_numbers"},
      {"underscores stay", &stats::PostingFields::subject, "Daily_FD stats", "/SDaily_FD_stats"},
      {"code page bytes stay", &stats::PostingFields::fromName, "\x8Elvsby Sysop", "/F\x8Elvsby_Sysop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken afresh for each case, so a changed field does not carry over into the next one.
    stats::PostingFields f = stats::PostingFieldsOf(NewEnabled());
    f.*c.field = c.value;
    const std::string line = stats::BuildPostCommandLine(f);
    // The blanks on both sides keep a piece from matching the start of a longer word. Each blank
    // becomes its own underscore, so "All  Users " with two inner blanks and one at the end gives
    // All__Users_.
    EXPECT_NE(line.find(std::string(" ") + c.piece + " "), std::string::npos) << line;
    // Every word of the line is one option (or the file): nothing is left over.
    EXPECT_EQ(platform::SplitAtBlanks(line).size(), 8u) << line;
  }
}

TEST(PostCommandLine, EveryPieceFromItsField) {
  stats::PostingFields f = stats::PostingFieldsOf(NewEnabled());
  f.fromName = "Kivo_Robot";
  f.toName = "All_Users";
  f.subject = "Daily_stats";
  f.baseType = "JAM";
  // The extended info follows the base letter with nothing between them, giving
  // /AJ/var/spool/jam/stats.
  f.extendedInfo = "/var/spool/jam/stats";
  f.messageType = "Netmail";
  f.privateFlag = "YES";
  f.echoFlag = "YES";
  f.deleteFlag = "YES";
  f.origAddress = "2:201/100";
  f.destAddress = "2:201/0.1";
  EXPECT_EQ(stats::BuildPostCommandLine(f),
            "kivo.txt /FKivo_Robot /TAll_Users /SDaily_stats /AJ/var/spool/jam/stats /ZN /P /G /E "
            "/O2:201/100 /D2:201/0.1 ");
}

TEST(PostCommandLine, ChoiceTextsAreComparedExactly) {
  // A base type that is not matched exactly, such as "hudson" or an empty one, leaves out the
  // letter after /A but keeps the extended info.
  const struct {
    const char* baseType;
    const char* area;
  } kBases[] = {{"Hudson", "/AH001 "}, {"JAM", "/AJ001 "}, {"Squish", "/AS001 "}, {"*.msg", "/AF001 "},
                {"Easycom", "/AE001 "}, {"hudson", "/A001 "}, {"", "/A001 "}};
  for (const auto& b : kBases) {
    stats::PostingFields f = stats::PostingFieldsOf(NewEnabled());
    f.baseType = b.baseType;
    f.extendedInfo = "001";
    EXPECT_NE(stats::BuildPostCommandLine(f).find(std::string(" ") + b.area), std::string::npos) << b.baseType;
  }
  // An unmatched message type drops the /Z piece altogether, so for "local" the area /AH is
  // followed directly by /O.
  const struct {
    const char* messageType;
    const char* piece;
  } kKinds[] = {{"Echomail", "/ZE /O"}, {"Netmail", "/ZN /O"}, {"Local", "/ZL /O"}, {"local", "/AH /O"}};
  for (const auto& k : kKinds) {
    stats::PostingFields f = stats::PostingFieldsOf(NewEnabled());
    f.messageType = k.messageType;
    EXPECT_NE(stats::BuildPostCommandLine(f).find(k.piece), std::string::npos) << k.messageType;
  }
  stats::PostingFields f = stats::PostingFieldsOf(NewEnabled());
  // Lower-case "yes" does not count as set, so /P, /G and /E are missing and the line equals that
  // of a new file.
  f.privateFlag = f.echoFlag = f.deleteFlag = "yes";
  EXPECT_EQ(stats::BuildPostCommandLine(f), "kivo.txt /FKIVO /TAll /SDaily_FD_statistics /AH /ZE /O /D ");
}

TEST(PostCommandLine, CutAfterTwoHundredFiftyFiveCharacters) {
  stats::ConfigRecord r = NewEnabled();
  r.SetText(stats::kDestAddress, std::string(200, '9'));
  r.SetText(stats::kOrigAddress, std::string(200, '8'));
  stats::UpdatePostCommandLine(r);
  std::string line = r.Text(stats::kPostCommandLine);
  EXPECT_EQ(line.size(), 255u);
  // These 54 characters are the seven pieces from the file name to /O. Whatever the cut removes
  // lies in the addresses behind them.
  EXPECT_EQ(line.substr(0, 54), "kivo.txt /FKIVO /TAll /SDaily_FD_statistics /AH /ZE /O");
}

TEST(PostCommandLine, AnAbsoluteFileToPostStaysOneWholeFirstArgument) {
  stats::PostingFields f = stats::PostingFieldsOf(NewEnabled());
  f.fileToPost = "/var/spool/ftn/kivo.txt";
  f.extendedInfo = "001/var/spool/ftn/hudson/";
  f.subject = "Daily_FD_statistics";
  std::vector<std::string> args = platform::SplitAtBlanks(stats::BuildPostCommandLine(f));
  // The path begins with a slash just as the options do, so the file is told apart by its place as
  // the first word.
  const std::vector<std::string> want = {"/var/spool/ftn/kivo.txt", "/FKIVO",
                                         "/TAll",                   "/SDaily_FD_statistics",
                                         "/AH001/var/spool/ftn/hudson/", "/ZE", "/O", "/D"};
  EXPECT_EQ(args, want);
}

}  // namespace
