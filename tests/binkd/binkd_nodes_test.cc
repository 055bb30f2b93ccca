// kivobinkd on the logs of real binkd nodes: binkd_nodes.sh runs them on
// loopback in a network namespace of their own and drives the sessions; then
// kivobinkd, kivo /UPDATE and kivo must report what those sessions make, and
// kivocfg must start a kivo.cfg from binkd's names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "stats/config_record.h"
#include "tests/binkd/kivobinkd_harness.h"
#include "tests/support/temp_dir.h"

namespace binkd_nodes_test {
namespace {

using binkd_test::Counters;
using binkd_test::Kivobinkd;
using binkd_test::ReadLastCall;
using binkd_test::ShortDir;
using kivo_test::RunResult;

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Why the nodes cannot run here, or empty when they can.
std::string MissingForNodes() {
  if (::geteuid() != 0) return "the binkd node tests need root for a network namespace";
  if (!OnPath("binkd") && access("/usr/sbin/binkd", X_OK) != 0) return "binkd is not installed (scripts/install-deps)";
  if (!OnPath("unshare") || !OnPath("ip")) return "unshare or ip is missing";
  return "";
}

RunResult RunNodes(const std::string& work, const std::string& scenario) {
  kivo_test::RunOptions o;
  o.env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
  return kivo_test::Run("/usr/bin/unshare",
                        {"--net", "bash", std::string(KIVO_SOURCE_DIR) + "/tests/binkd/binkd_nodes.sh", work, scenario},
                        o);
}

std::string DateAfter(int days) {
  std::time_t t = std::time(nullptr) + days * 86400;
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

class BinkdNodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingForNodes();
    if (!missing.empty()) GTEST_SKIP() << missing;
  }
  ShortDir work_;
};

TEST_F(BinkdNodesTest, KivoReportsWhatTheSessionsMade) {
  RunResult nodes = RunNodes(work_.path(), "calls");
  ASSERT_EQ(nodes.exit_code, 0) << nodes.out << nodes.err;
  // The log was rotated in the middle of a session: both halves are there.
  ASSERT_TRUE(kivo_test::PathExists(work_.Sub("a/binkd.log.1")));
  ASSERT_TRUE(kivo_test::PathExists(work_.Sub("a/binkd.log")));
  const std::string today = DateAfter(0);
  if (DateAfter(0) != today) GTEST_SKIP() << "the date changed during the run";

  // The sessions count as yesterday's, so that kivo /UPDATE adds them to the week.
  kivo_test::MakeDir(work_.Sub("fd"));
  RunResult r = Kivobinkd({"-c", work_.Sub("a/binkd.cfg"), "-d", work_.Sub("fd"), "--today", DateAfter(1)});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const stats::LastCallRecord rec = ReadLastCall(work_.Sub("fd/lastcall.fd"));
  // What node A saw, step by step:
  //   B requests a file      in 1, good 1, file in 6 bytes (the request), file out 27 bytes
  //   A calls D (down)       out 1, bad 1
  //   C's wrong password     in 1, bad 1
  //   B and C at once        in 2, good 2, files in 300000 and 200000 bytes
  //   killed with SIGKILL    in 1, bad 1
  //   rotated mid-session    in 1, good 1, file in 300000 bytes
  //   C calls                in 1, good 1
  //   A polls B              out 1, good 1, file in 1000, files out 362 (netmail) and 2000
  const std::vector<int64_t> expected = {7, 2, 0, 5, 3, 6, 3, 1, 801006, 2389};
  EXPECT_EQ(Counters(rec.yesterday), expected);
  EXPECT_EQ(Counters(rec.today), std::vector<int64_t>(10, 0));
  // The last inbound call came from C, in code page 437; the last outbound went to B, in UTF-8.
  EXPECT_EQ(rec.inbound.name, "K\x94lsch Box");
  EXPECT_EQ(rec.inbound.location, "Z\x81rich");
  EXPECT_EQ(std::vector<int>({rec.inbound.zone, rec.inbound.net, rec.inbound.node, rec.inbound.point}),
            std::vector<int>({2, 5020, 3, 0}));
  EXPECT_EQ(rec.outbound.name, "\xA5o\xA4o's BBS");
  EXPECT_EQ(rec.outbound.location, "K\x94ln, Deutschland");
  EXPECT_EQ(std::vector<int>({rec.outbound.zone, rec.outbound.net, rec.outbound.node, rec.outbound.point}),
            std::vector<int>({2, 5020, 2, 0}));

  // kivo reads the node as a FrontDoor one.
  RunResult sample = kivo_test::Run(kivo_test::BinPath("kivosample"),
                                    {"config", work_.Sub("kivo.cfg"), "fdSystemDir=" + work_.Sub("fd")});
  ASSERT_EQ(sample.exit_code, 0) << sample.err;
  kivo_test::WriteString(work_.Sub("kivo.log"), "");
  kivo_test::WriteString(
      work_.Sub("kivo.ctl"),
      "Y=@Y_INBOUND@,@Y_OUTBOUND@,@Y_HUMANS@,@Y_FILESIN@,@Y_FILESOUT@,@Y_GOODCON@,@Y_BADCON@,@Y_REQUESTS@,"
      "@Y_KBIN@,@Y_KBOUT@\r\n"
      "W=@W_INBOUND@,@W_OUTBOUND@,@W_FILESIN@,@W_GOODCON@,@W_BADCON@,@W_KBIN@\r\n"
      "IN=@LIS_NAME@|@LIS_LOC@|@LIS_AKA@\r\n"
      "OUT=@LOS_NAME@|@LOS_LOC@|@LOS_AKA@\r\n");
  kivo_test::RunOptions here;
  here.cwd = work_.path();
  ASSERT_EQ(kivo_test::Run(kivo_test::BinPath("kivo"), {"/UPDATE"}, here).exit_code, 0);
  ASSERT_EQ(kivo_test::Run(kivo_test::BinPath("kivo"), {}, here).exit_code, 0);
  EXPECT_EQ(kivo_test::ReadString(work_.Sub("kivo.txt")),
            "Y=7,2,0,5,3,6,3,1,801,2\r\n"
            "W=7,2,5,6,3,801\r\n"
            "IN=K\x94lsch Box|Z\x81rich|2:5020/3\r\n"
            "OUT=\xA5o\xA4o's BBS|K\x94ln, Deutschland|2:5020/2\r\n");
}

// kivocfg in a real terminal; binkd itself is not needed, only its configuration.
TEST(KivocfgFromBinkdSetup, CreatesKivoCfgWithBinkdsNames) {
  if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  ShortDir work_;
  // Only binkd's configuration is needed; the node has no log yet.
  kivo_test::MakeDir(work_.Sub("fd"));
  kivo_test::WriteString(work_.Sub("binkd.cfg"),
                         "log " + work_.Sub("binkd.log") +
                             "\nsysname \"Kivo Test Node\"\nsysop \"Sysop A\"\nlocation \"Lule\xC3\xA5, Sweden\"\n");
  ASSERT_EQ(Kivobinkd({"-c", work_.Sub("binkd.cfg"), "-d", work_.Sub("fd")}).exit_code, 0);
  const std::string socket = "kivobinkd-" + std::to_string(::getpid());
  const std::string tmux = "tmux -L " + socket + " ";
  const std::string command = "cd " + work_.path() + " && env FD=" + work_.Sub("fd") + " " +
                              kivo_test::BinPath("kivocfg") + "; sleep 30";
  ASSERT_EQ(std::system((tmux + "new-session -d -x 80 -y 25 '" + command + "'").c_str()), 0);
  bool created = false;
  for (int i = 0; i < 100 && !created; ++i) {
    std::system((tmux + "send-keys y >/dev/null 2>&1").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    created = kivo_test::PathExists(work_.Sub("kivo.cfg"));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::system((tmux + "kill-server >/dev/null 2>&1").c_str());
  ASSERT_TRUE(created);
  stats::ConfigRecord cfg;
  ASSERT_TRUE(stats::LoadConfigRecord(work_.Sub("kivo.cfg"), &cfg).ok());
  EXPECT_EQ(cfg.Text(stats::kFdSystemDir), work_.Sub("fd"));
  EXPECT_EQ(cfg.Text(stats::kSystemName), "Kivo Test Node");
  EXPECT_EQ(cfg.Text(stats::kSysopName), "Sysop A");
  EXPECT_EQ(cfg.Text(stats::kLocation), "Lule\x86, Sweden");
}

TEST_F(BinkdNodesTest, SessionsOn31DecemberAnd1JanuaryCountOnTheirDays) {
  if (!OnPath("faketime")) GTEST_SKIP() << "faketime is not installed";
  RunResult nodes = RunNodes(work_.path(), "days");
  ASSERT_EQ(nodes.exit_code, 0) << nodes.out << nodes.err;
  kivo_test::MakeDir(work_.Sub("fd"));
  RunResult r = Kivobinkd({"-c", work_.Sub("a/binkd.cfg"), "-d", work_.Sub("fd"), "--today", "2027-01-01"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const stats::LastCallRecord rec = ReadLastCall(work_.Sub("fd/lastcall.fd"));
  EXPECT_EQ(rec.yesterday.calls[stats::kInboundCalls], 1) << kivo_test::ReadString(work_.Sub("a/binkd.log"));
  EXPECT_EQ(rec.yesterday.calls[stats::kGoodConnects], 1);
  EXPECT_EQ(rec.today.calls[stats::kInboundCalls], 1);
  EXPECT_EQ(rec.today.calls[stats::kGoodConnects], 1);
  EXPECT_EQ(rec.inbound.node, 3);  // C called on 1 January
}

}  // namespace
}  // namespace binkd_nodes_test
