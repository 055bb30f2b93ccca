// The built kivo program as a scheduler runs it: a child process in its own
// directory, output to pipes, the posting tool found and started for real.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/stats/kivo_fixture.h"
#include "tests/support/run_program.h"

namespace {

using kivo_test::BinPath;
using kivo_test::RunOptions;
using kivo_test::RunResult;

// A stand-in for kivopost that records each argument it gets on a line of
// its own, in [brackets], and ends with a failure code kivo must ignore.
std::string StubScript(const std::string& record_path) {
  // The first command empties the record even when no argument follows, so the file's existence
  // proves that the tool ran, and a second run does not add to the first. The path stands in
  // single quotes and must not contain one.
  return "#!/bin/sh\n"
         ": > '" + record_path + "'\n"
         "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" + record_path + "'; done\n"
         "exit 3\n";
}

// A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
void WriteExecutable(const std::string& path, const std::string& text) {
  kivo_test::WriteString(path, text);
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

RunOptions InDir(const std::string& dir) {
  RunOptions o;
  o.cwd = dir;
  return o;
}

class KivoProgramTest : public stats_test::KivoDirTest {
 protected:
  // Hides the fixture's Kivo(), which runs in-process: this one starts the built program as a
  // child. The clock set by SetClock() does not reach it, so the tests here see the real time
  // unless they fake it.
  RunResult Kivo(const std::vector<std::string>& args, RunOptions options = {}) {
    if (options.cwd.empty()) options.cwd = dir();
    return kivo_test::Run(BinPath("kivo"), args, options);
  }
  void EnablePosting(const std::string& command_line) {
    // The stored record is read first so that the directory and the names from SetUp() stay as
    // they are.
    stats::ConfigRecord c = Cfg();
    c.SetText(stats::kEnabled, "YES");
    c.SetText(stats::kPostCommandLine, command_line);
    WriteCfg(c);
  }
};

TEST_F(KivoProgramTest, PostRunsTheToolWithTheWholeLineSplitAtBlanks) {
  WriteExecutable(Path("KivoPost.EXE"), StubScript(Path("args.txt")));  // any case, with .exe
  kivo_test::WriteString(Path("fd/FDRESCAN.NOW"), "old contents");
  // Longer than the 126 characters the old platform passed, with runs of blanks.
  const std::string subject(120, 'S');
  // The subject alone nearly fills the old limit. The double blanks, the tab and the blank at the
  // end must not produce empty arguments, and "/SDaily FD statistics" falls into three because
  // nothing is quoted.
  EnablePosting("/var/spool/ftn/kivo.txt /FKIVO  /TAll /SDaily FD statistics /S" + subject +
                " /AH001/var/spool/ftn/hudson/ /ZE /O2:201/100 \t/D2:201/0 ");

  RunResult r = Kivo({"/POST"});
  // The stub ended with 3, yet kivo reports success.
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(kivo_test::ReadString(Path("args.txt")),
            "[/var/spool/ftn/kivo.txt]\n[/FKIVO]\n[/TAll]\n[/SDaily]\n[FD]\n[statistics]\n[/S" + subject +
                "]\n[/AH001/var/spool/ftn/hudson/]\n[/ZE]\n[/O2:201/100]\n[/D2:201/0]\n");
  // The existing signal file, found in any case, is emptied.
  EXPECT_EQ(kivo_test::ListDir(Path("fd")), (std::vector<std::string>{"FDRESCAN.NOW", "lastcall.fd"}));
  EXPECT_EQ(kivo_test::ReadString(Path("fd/FDRESCAN.NOW")), "");
  const std::string log = Log();
  // The child stamps the real time, so only the length can be checked. It is asserted first
  // because substr(19) needs that many characters: 3 for the mark and 16 for date and time.
  ASSERT_EQ(log.size(), std::string("+  YYYY-MM-DD HH:MM Posting daily stats in Hudson base.\r\n").size());
  EXPECT_EQ(log.substr(0, 3), "+  ");
  EXPECT_EQ(log.substr(19), " Posting daily stats in Hudson base.\r\n");
}

TEST_F(KivoProgramTest, AnEmptyStoredLineStartsTheToolWithoutArguments) {
  WriteExecutable(Path("kivopost"), StubScript(Path("args.txt")));
  EnablePosting("");
  EXPECT_EQ(Kivo({"/post"}).exit_code, 0);
  EXPECT_TRUE(kivo_test::PathExists(Path("args.txt")));
  // The tool was started, as the file exists, but it got no argument at all, not even an empty
  // one.
  EXPECT_EQ(kivo_test::ReadString(Path("args.txt")), "");
  // No signal file was there before, so it is made under its lower-case name.
  EXPECT_TRUE(kivo_test::PathExists(Path("fd/fdrescan.now")));
}

TEST_F(KivoProgramTest, WithPostingDisabledOnlyTheSignalFileIsMade) {
  WriteExecutable(Path("kivopost"), StubScript(Path("args.txt")));
  stats::ConfigRecord c = Cfg();
  c.SetText(stats::kEnabled, "yes");  // only "YES" enables
  c.SetText(stats::kPostCommandLine, "kivo.txt");
  WriteCfg(c);
  RunResult r = Kivo({"/POST"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  // The stub creates this file on every start, so its absence shows that the tool was not run.
  EXPECT_FALSE(kivo_test::PathExists(Path("args.txt")));
  EXPECT_TRUE(kivo_test::PathExists(Path("fd/fdrescan.now")));
  EXPECT_EQ(Log(), "");
}

TEST_F(KivoProgramTest, TheToolBesideTheProgramIsUsedWhenTheDirectoryHasNone) {
  // kivo copied into a directory of its own, started from the working directory.
  kivo_test::MakeDir(Path("bin"));
  std::filesystem::copy_file(BinPath("kivo"), Path("bin/kivo"));
  ASSERT_EQ(::chmod(Path("bin/kivo").c_str(), 0755), 0);
  EnablePosting("kivo.txt /AH001 ");

  // None anywhere: nothing is reported and the signal file still comes.
  RunResult r = kivo_test::Run(Path("bin/kivo"), {"/POST"}, InDir(dir()));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(kivo_test::PathExists(Path("fd/fdrescan.now")));

  WriteExecutable(Path("bin/kivopost"), StubScript(Path("args.txt")));
  // The working directory still holds no kivopost, so the one that ran can only be the copy in
  // bin.
  r = kivo_test::Run(Path("bin/kivo"), {"/POST"}, InDir(dir()));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(kivo_test::ReadString(Path("args.txt")), "[kivo.txt]\n[/AH001]\n");
}

TEST_F(KivoProgramTest, ASignalFileThatCannotBeMadeEndsWithItsError) {
  // A directory under the signal file's name cannot be opened for writing, not even by root, so
  // this test needs no skip.
  kivo_test::MakeDir(Path("fd/fdrescan.now"));
  RunResult r = Kivo({"/POST"});
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(r.err, "KIVO: run-time error 5 (File access denied): fd/fdrescan.now\n");
}

TEST_F(KivoProgramTest, AFailingLogWriteStopsTheUpdateAndKeepsWhatWasStored) {
  // The log is already longer than the limit set below, so adding a line to it must fail, while
  // the much smaller kivo.cfg can still be written.
  kivo_test::WriteString(Path("kivo.log"), std::string(20000, 'x'));
  const stats::ConfigRecord before = Cfg();
  RunOptions o;
  o.file_size_limit = 15000;  // kivo.cfg fits, the grown log does not
  RunResult r = Kivo({"/UPDATE"}, o);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "KIVO: run-time error 101 (Disk write error): kivo.log\n");
  stats::ConfigRecord after = Cfg();
  // The real clock decides the day, so only its range can be checked.
  EXPECT_GE(after.lastUpdateDay(), 1);  // stored before the log line
  EXPECT_LE(after.lastUpdateDay(), 31);
  // The run ended at the log line, before any new totals were stored.
  EXPECT_EQ(after.weekCounters(), before.weekCounters());
  EXPECT_EQ(after.monthCounters(), before.monthCounters());
  EXPECT_EQ(kivo_test::ReadString(Path("kivo.log")), std::string(20000, 'x'));
}

TEST_F(KivoProgramTest, AFullDiskWhileWritingTheReportEndsWithTheWriteError) {
  std::string ctl;
  // With the date filled in, a line has 61 characters including its end, so 400 of them make 24400
  // bytes, far beyond the limit of 10000.
  for (int i = 0; i < 400; ++i) ctl += "Line @DATE@ of a long report, with some text behind it.\r\n";
  kivo_test::WriteString(Path("kivo.ctl"), ctl);
  RunOptions o;
  o.file_size_limit = 10000;
  RunResult r = Kivo({}, o);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "KIVO: run-time error 101 (Disk write error): kivo.txt\n");
}

TEST_F(KivoProgramTest, AReadOnlyLogEndsWithAccessDenied) {
  // The permission bits do not stop root, so the error would not come.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
  ASSERT_EQ(::chmod(Path("kivo.log").c_str(), 0444), 0);
  // Even a command that only lists needs a log it can write to.
  RunResult r = Kivo({"/LIST"});
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(r.err, "KIVO: run-time error 5 (File access denied): kivo.log\n");
}

TEST_F(KivoProgramTest, APipeGetsNoColoursBellOrPauses) {
  RunResult r = Kivo({"/RESET"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("KIVO report: To few parameters for this command. Type KIVO /? for help!\n"),
            std::string::npos);
  r = Kivo({"/LIST"});
  EXPECT_NE(r.out.find("@M_KBOUT@"), std::string::npos);
  // Both the macro list and the help text must be free of escape sequences and bells.
  for (const std::string& out : {r.out, Kivo({"/?"}).out}) {
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\a'), std::string::npos);
  }
}

TEST_F(KivoProgramTest, TheDailyRoadUnderTheRealClock) {
  if (std::getenv("KIVO_SANITIZED")) GTEST_SKIP() << "faketime does not go with the sanitizers";
  if (::access("/usr/bin/faketime", X_OK) != 0) GTEST_SKIP() << "faketime is not installed";
  stats::ConfigRecord c = Cfg();
  // The old totals differ from each other and from the sample's counters, so a total that was
  // added to instead of started again would show in the report.
  c.set_weekCounters(stats::StatCounters{{5, 5, 5, 5, 5, 5, 5, 5, 5, 5}});
  c.set_monthCounters(stats::StatCounters{{7, 7, 7, 7, 7, 7, 7, 7, 7, 7}});
  WriteCfg(c);
  kivo_test::WriteString(Path("kivo.ctl"), "@DATE@ @WEEKDAY@ @W_INBOUND@ @M_HUMANS@\r\n");
  auto faked = [&](const char* when, std::vector<std::string> args) {
    // The faketime command takes the time, then the program, then the program's own arguments.
    args.insert(args.begin(), {when, BinPath("kivo")});
    return kivo_test::Run("/usr/bin/faketime", args, InDir(dir()));
  };
  // Monday the 1st of April 2024: both totals start again with Sunday's counters.
  EXPECT_EQ(faked("2024-04-01 00:15:00", {"/UPDATE"}).exit_code, 0);
  EXPECT_EQ(faked("2024-04-01 00:16:00", {}).exit_code, 0);
  // 10 and 30 are the sample's calls of yesterday alone. Added to the old totals they would be 15
  // for the week and 37 for the month.
  EXPECT_EQ(kivo_test::ReadString(Path("kivo.txt")), "2024-04-01 Monday 10 30\r\n");
  EXPECT_EQ(faked("2024-04-01 00:17:00", {"/UPDATE"}).exit_code, 0);  // refused, orderly
  // The resets are logged after the update itself. The refused second run leaves a single line,
  // marked with an exclamation mark, and still ends with 0.
  EXPECT_EQ(Log(),
            "+  2024-04-01 00:15 Statistics updated!\r\n"
            "+  2024-04-01 00:15 Reseting weekly stats!\r\n"
            "+  2024-04-01 00:15 Reseting monthly stats!\r\n"
            "+  2024-04-01 00:16 Created output file!\r\n"
            "!  2024-04-01 00:17 Statistics allready up to date. Nothing to do.\r\n");
  EXPECT_EQ(Cfg().lastUpdateDay(), 1);
}

}  // namespace
