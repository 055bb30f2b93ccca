// kivoread on a Hudson base that kivopost wrote: the list, one message, and the
// ways it refuses (usage, no such area, no such message) without creating files.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::BinPath;
using kivo_test::RunOptions;
using kivo_test::RunResult;
using kivo_test::TempDir;

class KivoRead : public ::testing::Test {
 protected:
  void SetUp() override {
    area_ = "H001" + tmp_.Sub("msg");
    kivo_test::WriteString(tmp_.Sub("a.txt"), "%Sdaily_stats\r\nCalls: 12\r\n\r\n\x01PID: x\r\n");
    kivo_test::WriteString(tmp_.Sub("b.txt"), "%Tjohn_smith\r\n%SNetmail_test\r\n" +
                                                  std::string(100, 'w') + "\r\n");
    RunOptions o;
    o.cwd = tmp_.path();
    ASSERT_EQ(kivo_test::Run(BinPath("kivopost"), {"a.txt", "-A" + area_, "-P"}, o).out,
              "Message Saved\n");
    ASSERT_EQ(kivo_test::Run(BinPath("kivopost"),
                             {"b.txt", "-A" + area_, "-ZN", "-O2:201/3", "-D2:201/0.7"}, o)
                  .out,
              "Message Saved\n");
  }
  RunResult Read(const std::vector<std::string>& args) {
    return kivo_test::Run(BinPath("kivoread"), args);
  }
  TempDir tmp_;
  std::string area_;
};

TEST_F(KivoRead, ListsTheMessages) {
  RunResult r = Read({area_});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(r.out.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[0], "Area " + area_);
  EXPECT_EQ(lines[1].substr(0, 11), "   Num From");
  // Number, from, to, subject, date, time, attributes.
  EXPECT_NE(lines[2].find("     1 Kivo"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("All"), std::string::npos);
  EXPECT_NE(lines[2].find("daily stats"), std::string::npos);
  // Attributes in the list are letters: private and local; netmail and local.
  EXPECT_EQ(lines[2].substr(lines[2].size() - 3), " PL") << lines[2];
  EXPECT_NE(lines[3].find("     2 Kivo"), std::string::npos) << lines[3];
  EXPECT_NE(lines[3].find("John Smith"), std::string::npos);
  EXPECT_NE(lines[3].find("Netmail test"), std::string::npos);
  EXPECT_EQ(lines[3].substr(lines[3].size() - 3), " NL") << lines[3];
  EXPECT_EQ(lines[4], "2 messages");
  // Every row fits 80 columns; the date and time stand in their column as
  // YYYY-MM-DD HH:MM.
  for (const std::string& l : lines) EXPECT_LT(l.size(), 80u) << l;
  EXPECT_EQ(lines[2][58], '-');
  EXPECT_EQ(lines[2][61], '-');
  EXPECT_EQ(lines[2][67], ':');
}

TEST_F(KivoRead, ShowsOneMessage) {
  RunResult r = Read({area_, "2"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  size_t blank = r.out.find("\n\n");
  ASSERT_NE(blank, std::string::npos) << r.out;
  std::string head = r.out.substr(0, blank + 1);
  std::string body = r.out.substr(blank + 2);
  EXPECT_NE(head.find("Message: 2\n"), std::string::npos) << head;
  EXPECT_NE(head.find("From:    Kivo, 2:201/3\n"), std::string::npos) << head;
  // The point that TOPT stores belongs to the address.
  EXPECT_NE(head.find("To:      John Smith, 2:201/0.7\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Kind:    netmail\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Subject: Netmail test\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Attr:    Loc\n"), std::string::npos) << head;
  // The text, wrapped at 79, and the point line the base added, its ^A as "@".
  EXPECT_EQ(body, std::string(79, 'w') + "\n" + std::string(21, 'w') + "\n@TOPT 7\n");

  r = Read({area_, "1"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("\n\nCalls: 12\n\n@PID: x\n"), std::string::npos) << r.out;
}

TEST_F(KivoRead, RefusalsAndTheirExitCodes) {
  const struct {
    std::vector<std::string> args;
    int code;
    const char* err;
  } cases[] = {
      {{}, 2, "Usage: kivoread AREAID [NUMBER]\n"},
      {{"H001/x", "1", "2"}, 2, "kivoread: too many arguments\nUsage: kivoread AREAID [NUMBER]\n"},
      {{"H001/x", "one"}, 2,
       "kivoread: not a message number or range: one\nUsage: kivoread AREAID [NUMBER]\n"},
      {{"H001/x", "--bogus"}, 2, "kivoread: unknown option --bogus\nUsage: kivoread AREAID [NUMBER]\n"},
      {{"H001/x", "4294967296"}, 2,
       "kivoread: not a message number or range: 4294967296\nUsage: kivoread AREAID [NUMBER]\n"},
      {{"X001/x"}, 1,
       "Unknown area: X001/x\nan area identifier starts with its format letter: H Hudson, J JAM, "
       "S Squish, F *.msg, E Ezycom\n"},
      {{"H1/x"}, 1,
       "Unknown area: H1/x\na Hudson area is H, the board in three digits (001 to 200) and the "
       "base's directory, as in H001/var/spool/ftn/hudson/\n"},
      {{"E12/x"}, 1,
       "Unknown area: E12/x\nan Ezycom area is E, the board in four digits (0001 to 1024) and the "
       "base's root directory, as in E0001/var/spool/ftn/ezycom/\n"},
      {{"", "3"}, 1,
       "Unknown area: \nan area identifier is a format letter (H, J, S, F or E) and a location\n"},
  };
  for (const auto& c : cases) {
    RunResult r = Read(c.args);
    EXPECT_EQ(r.exit_code, c.code) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.out, "");
  }
  // An area that is not there is reported, not created.
  std::string missing = "H001" + tmp_.Sub("nothing");
  RunResult r = Read({missing});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "No such area: " + missing + "\n");
  EXPECT_FALSE(kivo_test::PathExists(tmp_.Sub("nothing")));
  // A message that is not there, and one on another board.
  r = Read({area_, "3"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "No message 3 in area " + area_ + "\n");
  r = Read({"H002" + tmp_.Sub("msg"), "1"});
  EXPECT_EQ(r.exit_code, 1);
  // A base without its counters record does not open, and says why.
  kivo_test::WriteString(tmp_.Sub("msg/msginfo.bbs"), "x");
  r = Read({area_});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Unable to open area " + area_ + ": error 5000 (files missing or of sizes that disagree): " +
                       tmp_.Sub("msg") + "/\n");
}

}  // namespace

namespace {

// ESC and BEL from a header never reach a pipe: glyphs in a UTF-8 locale, "."
// in another; --raw writes the stored bytes. Numbers take up to 10 digits.
TEST_F(KivoRead, ControlCharactersOfAHeaderAreShownNotSent) {
  kivo_test::WriteString(tmp_.Sub("e.txt"), "%Sbad\x1b[2J\x07\r\nx\r\n");
  RunOptions o;
  o.cwd = tmp_.path();
  ASSERT_EQ(kivo_test::Run(BinPath("kivopost"), {"e.txt", "-A" + area_}, o).out, "Message Saved\n");
  o.env = {"LC_ALL=C.UTF-8"};
  RunResult r = kivo_test::Run(BinPath("kivoread"), {area_}, o);
  EXPECT_NE(r.out.find("bad\xE2\x86\x90[2J\xE2\x80\xA2"), std::string::npos) << r.out;
  o.env = {"LC_ALL=C", "LANG=C"};
  r = kivo_test::Run(BinPath("kivoread"), {area_}, o);
  EXPECT_NE(r.out.find("bad.[2J."), std::string::npos) << r.out;
  r = kivo_test::Run(BinPath("kivoread"), {"--raw", area_}, o);
  EXPECT_NE(r.out.find("bad\x1b[2J\x07"), std::string::npos) << r.out;
  // A search typed in UTF-8 meets the stored code page 437 name, in any case.
  kivo_test::WriteString(tmp_.Sub("f.txt"), "%FBj\x94rn_Berg\r\nx\r\n");
  o.env = {};
  ASSERT_EQ(kivo_test::Run(BinPath("kivopost"), {"f.txt", "-A" + area_}, o).out, "Message Saved\n");
  o.env = {"LC_ALL=C.UTF-8"};
  r = kivo_test::Run(BinPath("kivoread"), {"--from", "BJ\xC3\x96RN", area_}, o);
  EXPECT_NE(r.out.find("Bj\xC3\xB6Rn Berg"), std::string::npos) << r.out;  // kivopost capitalises so
  EXPECT_NE(r.out.find("\n1 message\n"), std::string::npos) << r.out;
  r = kivo_test::Run(BinPath("kivoread"), {"--raw", "--from", "bj\xC3\xB6rn", area_}, o);
  EXPECT_NE(r.out.find("Bj\x94Rn Berg"), std::string::npos) << r.out;
  r = Read({area_, "4294967295"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "No message 4294967295 in area " + area_ + "\n");
}

}  // namespace
