// The built kivobinkd as a scheduler runs it: its command line, the files it
// writes and never half writes, and its messages and exit codes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "stats/fd_setup_record.h"
#include "tests/binkd/kivobinkd_harness.h"
#include "tests/support/temp_dir.h"

namespace binkd_test {
namespace {

using kivo_test::PathExists;
using kivo_test::ReadBytes;
using kivo_test::RunResult;
using kivo_test::WriteString;

// A session of 24 December that is good and gives the remote's names.
const char kSession[] =
    "+ 24 Dec 10:00:00 [11] incoming session with 127.0.0.1\n"
    "- 24 Dec 10:00:00 [11] SYS \xC3\x91o\xC3\xB1o's \\x5c BBS\n"
    "- 24 Dec 10:00:00 [11] LOC K\xC3\xB6ln\n"
    "+ 24 Dec 10:00:01 [11] addr: 2:5020/2.7@fidonet\n"
    "+ 24 Dec 10:00:02 [11] rcvd: 0000ffff.pkt (2500, 100.00 CPS, 2:5020/2.7@fidonet)\n"
    "+ 24 Dec 10:00:03 [11] done (from 2:5020/2.7@fidonet, OK, S/R: 0/1 (0/2500 bytes))\n";

// Each test gets its own node: a fresh directory with an empty fd below it and a binkd.cfg that
// names binkd.log at loglevel 3. The log itself is not made here, so a test that needs calls must
// write it before it runs the program.
class KivobinkdTest : public ::testing::Test {
 protected:
  KivobinkdTest() {
    kivo_test::MakeDir(dir_.Sub("fd"));
    WriteConfig("log " + dir_.Sub("binkd.log") + "\nloglevel 3\n");
  }
  void WriteConfig(const std::string& text) { WriteString(dir_.Sub("binkd.cfg"), text); }
  RunResult Run(std::vector<std::string> args) {
    // The caller's arguments come after the fixed ones, so a test can give -d a second time and
    // expect the later one to count, as the missing directory case does. The fixed --today makes
    // log lines of 24 December fall on today whatever the real date is, which matters because the
    // lines carry no year.
    std::vector<std::string> all = {"-c", dir_.Sub("binkd.cfg"), "-d", dir_.Sub("fd"), "--today", "2026-12-24"};
    all.insert(all.end(), args.begin(), args.end());
    return Kivobinkd(all, dir_.path());
  }
  std::string LastCall() const { return dir_.Sub("fd/lastcall.fd"); }

  ShortDir dir_;
};

TEST_F(KivobinkdTest, HelpVersionAndAWrongCommandLine) {
  RunResult help = Kivobinkd({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: kivobinkd [-c CONFIG] [-l LOG]... [-d DIR]"), std::string::npos);
  EXPECT_NE(help.out.find("kivoread"), std::string::npos);  // the other programs
  EXPECT_EQ(Kivobinkd({"-h"}).out, help.out);
  RunResult version = Kivobinkd({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "kivobinkd 1.0b\n");
  // An unknown option, an option without its value, a day February does not have and a date in the
  // wrong order all end with 2 and the usage on stderr. Exit code 1 is kept for a good command
  // line whose files or directories fail, as the tests below expect.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--bogus"}, {"-l"}, {"--today", "2026-02-30"}, {"--today", "24.12.2026"}}) {
    RunResult r = Kivobinkd(args);
    EXPECT_EQ(r.exit_code, 2) << args[0];
    EXPECT_NE(r.err.find("Usage: kivobinkd"), std::string::npos);
  }
}

TEST_F(KivobinkdTest, WritesLastCallAndSetupAndPrintsJson) {
  WriteConfig("log " + dir_.Sub("binkd.log") + "\nloglevel 4\nsysname \"Kivo \\\"Test\\\" BBS\"\n" +
              "sysop \"S\xC3\xB6ren Sysop\"\nlocation %HOME_TOWN%\ninclude " + dir_.Sub("secret.inc") + "\n");
  // A directory under the name of the include gives error 5 even when the tests run as root, which
  // a file without read permission would not.
  kivo_test::MakeDir(dir_.Sub("secret.inc"));  // cannot be read as a file
  WriteString(dir_.Sub("binkd.log"), kSession);
  // The fixture's Run takes no environment, so the program is started directly here. HOME_TOWN is
  // what %HOME_TOWN% in the location line must turn into, and setup.fd is checked for "Lund"
  // below.
  kivo_test::RunOptions o;
  o.env = {"HOME_TOWN=Lund"};
  RunResult r = kivo_test::Run(kivo_test::BinPath("kivobinkd"),
                               {"-c", dir_.Sub("binkd.cfg"), "-d", dir_.Sub("fd"), "--today", "2026-12-24", "--json"}, o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The unreadable include is named, and nothing else is said.
  EXPECT_EQ(r.err, "kivobinkd: warning: skipped " + dir_.Sub("secret.inc") +
                       ", included by the configuration, which cannot be read (error 5: File access denied)\n");
  const stats::LastCallRecord rec = ReadLastCall(LastCall());
  // The one session counts in three of the eight call counters, and the 2500 of its rcvd line
  // comes out as bytes in. Nothing was sent, so bytes out stays 0.
  EXPECT_EQ(Counters(rec.today), (std::vector<int64_t>{1, 0, 0, 1, 0, 1, 0, 0, 2500, 0}));
  EXPECT_EQ(Counters(rec.yesterday), (std::vector<int64_t>(10, 0)));
  // The record holds code page 437: the UTF-8 pair C3 91 becomes A5, C3 B1 becomes A4, and the
  // \x5c written out in the log becomes a single backslash.
  EXPECT_EQ(rec.inbound.name, "\xA5o\xA4o's \\ BBS");
  EXPECT_EQ(rec.inbound.location, "K\x94ln");
  EXPECT_EQ(rec.inbound.zone, 2);
  EXPECT_EQ(rec.inbound.net, 5020);
  EXPECT_EQ(rec.inbound.node, 2);
  EXPECT_EQ(rec.inbound.point, 7);
  // The JSON turns the same name back into UTF-8, and the single backslash is doubled again
  // because JSON needs it escaped.
  EXPECT_NE(r.out.find("\"lastInbound\": {\"name\": \"\xC3\x91o\xC3\xB1o's \\\\ BBS\", \"location\": \"K\xC3\xB6ln\", "
                       "\"address\": \"2:5020/2.7\"}"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"today\": {\"date\": \"2026-12-24\", \"inbound\": 1,"), std::string::npos);

  stats::FdSetupRecord setup;
  ASSERT_TRUE(stats::ReadFdSetupRecord(dir_.Sub("fd/setup.fd"), &setup).ok());
  EXPECT_EQ(ReadBytes(dir_.Sub("fd/setup.fd")).size(), stats::kFdSetupRecordSize);
  EXPECT_EQ(stats::UpToFirstZero(setup.systemDir), dir_.Sub("fd"));
  EXPECT_EQ(stats::UpToFirstZero(setup.systemName), "Kivo \"Test\" BBS");
  EXPECT_EQ(stats::UpToFirstZero(setup.sysopName), "S\x94ren Sysop");
  EXPECT_EQ(stats::UpToFirstZero(setup.location), "Lund");
  // Both are files of the node, readable by its other programs; no temporary file is left.
  EXPECT_EQ(kivo_test::ListDir(dir_.Sub("fd")), (std::vector<std::string>{"lastcall.fd", "setup.fd"}));

  // A second run replaces lastcall.fd and never touches setup.fd.
  const std::vector<uint8_t> setupBefore = ReadBytes(dir_.Sub("fd/setup.fd"));
  // The new sysname would show up in setup.fd if the second run wrote that file, so the byte
  // comparison below can tell.
  WriteConfig("log " + dir_.Sub("binkd.log") + "\nsysname Other\n");
  // This replaces the log with the session twice over, with the same PID and times. The expected
  // count is 2: repeats are not merged, and the 1 from the first run is not added to, which would
  // give 3.
  WriteString(dir_.Sub("binkd.log"), std::string(kSession) + kSession);
  ASSERT_EQ(Run({}).exit_code, 0);
  EXPECT_EQ(ReadLastCall(LastCall()).today.calls[stats::kInboundCalls], 2);
  EXPECT_EQ(ReadBytes(dir_.Sub("fd/setup.fd")), setupBefore);
}

TEST_F(KivobinkdTest, RotatedLogsAreReadOldestFirstAcrossTheRotation) {
  const std::string log = dir_.Sub("binkd.log");
  auto gz = [](const std::string& path, const std::string& text) {
    gzFile f = gzopen(path.c_str(), "wb");
    gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
    gzclose(f);
  };
  // With today fixed at 24 December this call is older than yesterday, so it must appear in the
  // counters of neither day.
  gz(log + ".3.gz", "+ 22 Dec 10:00:00 [1] call to 2:1/1@fidonet\n");
  // No LOG.2.gz: a missing predecessor is no error.
  WriteString(log + ".1",
              "+ 23 Dec 23:59:59 [5] incoming session with 127.0.0.1\n"
              "- 23 Dec 23:59:59 [5] SYS Spanning\n"
              "+ 24 Dec 00:00:00 [5] addr: 2:1/5@fidonet\n");
  // PID 5 opened its session in the .1 file and finishes it here. The two halves join only when
  // the older file is read first and open sessions are carried from one file to the next.
  WriteString(log,
              "+ 24 Dec 00:00:01 [5] rcvd: a.req (10, 10.00 CPS, 2:1/5@fidonet)\n"
              "+ 24 Dec 00:00:02 [5] done (from 2:1/5@fidonet, OK, S/R: 0/1 (0/10 bytes))\n");
  RunResult r = Run({});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const stats::LastCallRecord rec = ReadLastCall(LastCall());
  // The whole session belongs to the day it began. The address, the 10 bytes and the good end are
  // all logged after midnight, yet they count for 23 December and today stays at zero.
  EXPECT_EQ(Counters(rec.yesterday), (std::vector<int64_t>{1, 0, 0, 1, 0, 1, 0, 1, 10, 0}));
  EXPECT_EQ(Counters(rec.today), (std::vector<int64_t>(10, 0)));
  EXPECT_EQ(rec.inbound.name, "Spanning");
}

TEST_F(KivobinkdTest, AFreshNodeGetsZerosAndAWarning) {
  RunResult r = Run({});
  // A log that only the configuration names may be missing, with a warning and exit code 0. A
  // missing log given with -l is an error, as the next test expects.
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "kivobinkd: warning: there is no log " + dir_.Sub("binkd.log") + " yet: lastcall.fd gets zeros\n");
  EXPECT_EQ(ReadBytes(LastCall()), std::vector<uint8_t>(224, 0));
  EXPECT_TRUE(PathExists(dir_.Sub("fd/setup.fd")));
}

TEST_F(KivobinkdTest, BadInputIsReportedAndLeavesLastCallAsItWas) {
  // This text is no valid record and is shorter than one, so a write to the file in any failing
  // case would show.
  WriteString(LastCall(), "the old file");
  struct Case {
    std::string name;
    std::string config;  // empty: none at all
    std::vector<std::string> args;
    std::string message;
  };
  // Each message is looked for as a part of stderr. The directory cases pass -l /dev/null, a log
  // that can be read and is empty, so that the directory is what fails. The long one has 5 + 26 =
  // 31 characters, one more than the field holds.
  const Case cases[] = {
      {"missing log", "log x\n", {"-l", dir_.Sub("none.log")},
       "kivobinkd: cannot read the log " + dir_.Sub("none.log") +
           " (error 2: File not found); lastcall.fd is left as it was\n"},
      {"log is a directory", "log x\n", {"-l", dir_.Sub("fd")}, "cannot read the log " + dir_.Sub("fd")},
      {"missing configuration", "", {}, "cannot read binkd's configuration " + dir_.Sub("binkd.cfg")},
      {"syslog only", "syslog daemon\nloglevel 4\n", {}, "logs only to syslog; kivobinkd needs a log file"},
      {"no log at all", "loglevel 4\n", {}, "names no log file"},
      {"missing directory", "log x\n", {"-l", "/dev/null", "-d", dir_.Sub("none")},
       "kivobinkd: the directory " + dir_.Sub("none") + " does not exist\n"},
      {"directory is a file", "log x\n", {"-l", "/dev/null", "-d", dir_.Sub("binkd.cfg")},
       "kivobinkd: the directory " + dir_.Sub("binkd.cfg") + " is not a directory\n"},
      {"long directory", "log x\n", {"-l", "/dev/null", "-d", "/tmp/" + std::string(26, 'd')},
       "fdSystemDir in kivo.cfg holds 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty config means no file at all, so the one from the constructor or the case before has
    // to go first.
    std::remove(dir_.Sub("binkd.cfg").c_str());
    if (!c.config.empty()) WriteConfig(c.config);
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(kivo_test::ReadString(LastCall()), "the old file");
    // The cases share one directory, so a setup.fd made by an earlier failing case would be caught
    // here as well.
    EXPECT_FALSE(PathExists(dir_.Sub("fd/setup.fd")));
  }
  // Every log given: the configuration is not needed.
  std::remove(dir_.Sub("binkd.cfg").c_str());
  WriteString(dir_.Sub("given.log"), kSession);
  RunResult given = Run({"-l", dir_.Sub("given.log")});
  EXPECT_EQ(given.exit_code, 0);
  EXPECT_EQ(ReadLastCall(LastCall()).today.calls[stats::kInboundCalls], 1);
  // setup.fd is never replaced, so it is not made without binkd's names.
  EXPECT_NE(given.err.find("setup.fd is not written"), std::string::npos) << given.err;
  EXPECT_FALSE(PathExists(dir_.Sub("fd/setup.fd")));
  // Exactly 30 characters is still taken.
  ShortDir base;
  // A base of 14 characters, as ShortDir makes it, leaves 30 - 14 - 1 = 15 letters for the name.
  // The sum is unsigned and would wrap round for a base longer than 29.
  const std::string thirty = base.path() + "/" + std::string(30 - base.path().size() - 1, 'd');
  ASSERT_EQ(thirty.size(), 30u);
  kivo_test::MakeDir(thirty);
  EXPECT_EQ(Kivobinkd({"-l", "/dev/null", "-d", thirty}).exit_code, 0);
}

TEST_F(KivobinkdTest, AWriteThatFailsLeavesTheOldFileAndNoTemporaryFile) {
  WriteString(dir_.Sub("binkd.log"), kSession);
  WriteString(LastCall(), "the old file");
  kivo_test::RunOptions o;
  // A full record cannot be written under this limit. A program that wrote straight into
  // lastcall.fd would already have destroyed the old text by the time the write failed.
  o.file_size_limit = 100;  // lastcall.fd has 224 bytes
  RunResult r = kivo_test::Run(kivo_test::BinPath("kivobinkd"),
                               {"-c", dir_.Sub("binkd.cfg"), "-d", dir_.Sub("fd"), "--today", "2026-12-24"}, o);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot write " + LastCall()), std::string::npos) << r.err;
  EXPECT_EQ(kivo_test::ReadString(LastCall()), "the old file");
  // The listing also shows that setup.fd is not made when lastcall.fd could not be written.
  EXPECT_EQ(kivo_test::ListDir(dir_.Sub("fd")), (std::vector<std::string>{"lastcall.fd"}));
}

TEST_F(KivobinkdTest, TheDirectoryComesFromKivoCfgOrTheCurrentDirectory) {
  WriteString(dir_.Sub("binkd.log"), kSession);
  // kivo.cfg names fd (relative, with the leftovers of a copied field).
  RunResult sample = kivo_test::Run(kivo_test::BinPath("kivosample"), {"config", dir_.Sub("kivo.cfg"), "fdSystemDir=fd"});
  ASSERT_EQ(sample.exit_code, 0) << sample.err;
  // There is no -d here. The program starts in the node directory, where it finds the kivo.cfg
  // just made and takes fd from it.
  ASSERT_EQ(Kivobinkd({"-c", dir_.Sub("binkd.cfg"), "--today", "2026-12-24"}, dir_.path()).exit_code, 0);
  EXPECT_TRUE(PathExists(LastCall()));
  stats::FdSetupRecord setup;
  ASSERT_TRUE(stats::ReadFdSetupRecord(dir_.Sub("fd/setup.fd"), &setup).ok());
  EXPECT_EQ(stats::UpToFirstZero(setup.systemDir), dir_.Sub("fd"));  // made absolute
  // Without kivo.cfg: the current directory.
  ASSERT_EQ(Kivobinkd({"-c", dir_.Sub("binkd.cfg"), "--today", "2026-12-24"}, dir_.Sub("fd")).exit_code, 0);
  // Both runs end in the same file, and the log is counted afresh each time, so one session gives
  // 1 and not 2.
  EXPECT_EQ(ReadLastCall(LastCall()).today.calls[stats::kInboundCalls], 1);
}

TEST_F(KivobinkdTest, WarningsForJunkBrokenArchivesAndLevelTwo) {
  // At this level the log has no SYS or LOC line, so the address is known but the name is not.
  std::string level2 =
      "+ 24 Dec 10:00:00 [11] incoming session with 127.0.0.1\n"
      "+ 24 Dec 10:00:01 [11] addr: 2:5020/2@fidonet\n"
      "+ 24 Dec 10:00:03 [11] done (from 2:5020/2@fidonet, OK, S/R: 0/0 (0/0 bytes))\n";
  // Two lines that are not binkd's follow the session: one with control bytes and one of 3000
  // letters. The long one must count as a single skipped line for the warning to say 2.
  WriteString(dir_.Sub("binkd.log"), level2 + std::string("\x01\x02 junk\n") + std::string(3000, 'z') + "\n");
  // The first three bytes are those of a gzip file, so it is opened as compressed and then fails
  // on what follows. That gives a warning only, and binkd.log is still counted.
  WriteString(dir_.Sub("binkd.log.2.gz"), "\x1f\x8b\x08 not really");
  RunResult r = Run({});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("warning: 2 lines were skipped"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("warning: " + dir_.Sub("binkd.log.2.gz") + " breaks off early"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("loglevel 2?"), std::string::npos) << r.err;
  const stats::LastCallRecord rec = ReadLastCall(LastCall());
  EXPECT_EQ(rec.today.calls[stats::kGoodConnects], 1);
  EXPECT_EQ(rec.inbound.name, "");
  EXPECT_EQ(rec.inbound.node, 2);
}

}  // namespace
}  // namespace binkd_test
