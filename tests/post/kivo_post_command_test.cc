// kivo /POST with the real kivopost as its child: the report goes into a Hudson
// base as the stored posting command line says, and fdrescan.now is created; with
// the posting disabled only fdrescan.now is.
#include <gtest/gtest.h>

#include "stats/config_record.h"
#include "stats/post_command_line.h"
#include "tests/msgbase/hudson/hudson_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::TempDir;

// Each test lets Prepare build a whole kivo setup in a temporary directory, runs the real program
// there through RunKivo, and judges it by exit code, screen output, log and the files left behind.
// Prepare has to come first, since it makes the working directory the child starts in and the
// kivo.cfg stored there. The path in base_ is only named, not created, so its existence after the
// run tells whether a message was posted.
class KivoPostCommand : public ::testing::Test {
 protected:
  // A working directory with kivo.cfg and its log, the mailer's directory with
  // lastcall.fd, and the report to post (outside the working directory, named
  // by an absolute path, as a sysop keeps it in a spool directory).
  void Prepare(const std::string& enabled) {
    work_ = tmp_.Sub("work");
    fd_ = tmp_.Sub("fd");
    report_ = tmp_.Sub("spool") + "/kivo.txt";
    base_ = tmp_.Sub("msgbase");
    kivo_test::MakeDir(work_);
    kivo_test::MakeDir(fd_);
    kivo_test::MakeDir(tmp_.Sub("spool"));
    kivo_test::WriteBytes(fd_ + "/lastcall.fd", std::vector<uint8_t>(224, 0));
    kivo_test::WriteString(work_ + "/kivo.log", "");
    kivo_test::WriteString(report_, "Daily statistics\r\nCalls in: 12\r\n");
    stats::ConfigRecord r = stats::ConfigRecord::Defaults();
    r.SetText(stats::kFdSystemDir, fd_);
    r.SetText(stats::kEnabled, enabled);
    r.SetText(stats::kSubject, "Daily_FD_statistics");
    r.SetText(stats::kFileToPost, report_);
    r.SetText(stats::kBaseType, "Hudson");
    // Three digits for the board, then the directory of the base: "003" comes back as header.board
    // 3 in the posted message.
    r.SetText(stats::kExtendedInfo, "003" + base_);
    r.SetText(stats::kMessageType, "Echomail");
    r.SetText(stats::kEchoFlag, "YES");
    r.SetText(stats::kDeleteFlag, "YES");
    r.SetText(stats::kOrigAddress, "2:201/3");
    // The command line is derived from the fields set above, so this call belongs after the last
    // SetText and before the record is written to kivo.cfg.
    stats::UpdatePostCommandLine(r);
    ASSERT_TRUE(stats::CreateConfigRecord(work_ + "/kivo.cfg", r).ok());
  }
  kivo_test::RunResult RunKivo(const std::vector<std::string>& env = {}) {
    kivo_test::RunOptions o;
    o.cwd = work_;
    o.env = env;
    return kivo_test::Run(kivo_test::BinPath("kivo"), {"/POST"}, o);
  }

  TempDir tmp_;
  std::string work_, fd_, report_, base_;
};

TEST_F(KivoPostCommand, PostsTheReportIntoTheHudsonBase) {
  Prepare("YES");
  kivo_test::RunResult r = RunKivo();
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Message Saved\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(report_ + " erased\n"), std::string::npos) << r.out;
  EXPECT_FALSE(kivo_test::PathExists(report_));
  EXPECT_TRUE(kivo_test::PathExists(fd_ + "/fdrescan.now"));
  EXPECT_TRUE(kivo_test::ReadBytes(fd_ + "/fdrescan.now").empty());
  EXPECT_NE(kivo_test::ReadString(work_ + "/kivo.log").find(" Posting daily stats in Hudson base."),
            std::string::npos);

  EXPECT_TRUE(kivo_test::CheckHudsonBase(base_).empty());
  kivo_test::HudsonContents c = kivo_test::ReadHudsonBase(base_);
  ASSERT_EQ(c.messages.size(), 1u);
  const kivo_test::HudsonMessage& m = c.messages[0];
  EXPECT_EQ(m.from, "Kivo");
  EXPECT_EQ(m.to, "All");
  EXPECT_EQ(m.subject, "Daily FD statistics");
  // Each CR LF of the report is stored as a single CR.
  EXPECT_EQ(m.text, "Daily statistics\rCalls in: 12\r");
  EXPECT_EQ(m.header.board, 3);
  EXPECT_EQ(m.header.orig_net, 201);
  EXPECT_EQ(m.header.orig_node, 3);
  // 0x40 marks a local message, 0x20 echomail still waiting for export.
  EXPECT_EQ(m.header.attributes, 0x40 | 0x20);
  // The export list counts from 0, so the first message of the base stands there as 0.
  EXPECT_EQ(c.echomail, (std::vector<uint16_t>{0}));
}

TEST_F(KivoPostCommand, DisabledOnlyCreatesTheRescanSignal) {
  Prepare("NO");
  // The signal already exists with content, so finding it empty after the run proves that kivo
  // wrote it anew and did not just leave it alone.
  kivo_test::WriteString(fd_ + "/fdrescan.now", "old");
  kivo_test::RunResult r = RunKivo();
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Message Saved"), std::string::npos);
  EXPECT_TRUE(kivo_test::PathExists(fd_ + "/fdrescan.now"));
  EXPECT_TRUE(kivo_test::ReadBytes(fd_ + "/fdrescan.now").empty());
  EXPECT_FALSE(kivo_test::PathExists(base_));
  EXPECT_TRUE(kivo_test::PathExists(report_));
  EXPECT_EQ(kivo_test::ReadString(work_ + "/kivo.log"), "");
}

TEST_F(KivoPostCommand, KivopostOptionsReachThePostingThroughTheEnvironment) {
  Prepare("YES");
  // The literal is split before the "e" because a hex escape would take that letter as one more
  // digit.
  kivo_test::WriteString(report_, "Gr\xc3\xbc\xc3\x9f" "e\r\n");
  // kivo gets no option for these on its own command line; its child picks them up from the
  // environment. The state directory lies in the temporary directory, which keeps the run away
  // from the user's own serial file.
  kivo_test::RunResult r = RunKivo({"KIVOPOST_OPTIONS=--msgid --charset=utf-8 --tearline",
                                    "XDG_STATE_HOME=" + tmp_.Sub("state")});
  EXPECT_NE(r.out.find("Message Saved\n"), std::string::npos) << r.out << r.err;
  kivo_test::HudsonContents c = kivo_test::ReadHudsonBase(base_);
  ASSERT_EQ(c.messages.size(), 1u);
  // Read after the run, the file holds the serial just used: 8 hex digits, cut off here before the
  // line end.
  const std::string serial = kivo_test::ReadString(tmp_.Sub("state/kivo/msgid")).substr(0, 8);
  // The two-byte UTF-8 letters arrive as the single code page 437 bytes 0x81 and 0xE1.
  EXPECT_EQ(c.messages[0].text, "Gr\x81\xe1" "e\r\x01MSGID: 2:201/3 " + serial + "\r---\r");
  EXPECT_TRUE(kivo_test::CheckHudsonBase(base_).empty());
}

}  // namespace
