// The start-up checks of every run, the error report and the usage screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "stats/screens.h"
#include "tests/stats/kivo_fixture.h"

namespace {

using stats_test::KivoDirTest;

std::string Banner() { return std::string(stats::kBannerText) + "\n"; }
// The whole plain output of a refused run: banner, message and an empty line. Comparing against it
// also shows that nothing else was printed.
std::string Report(const std::string& message) { return Banner() + "KIVO report: " + message + "\n\n"; }

class StartupTest : public KivoDirTest {};

TEST_F(StartupTest, WithoutTheConfigurationNothingElseIsTouched) {
  // The log has a line beforehand, so the snapshots would show both an added line and a rewritten
  // file.
  kivo_test::WriteString(Path("kivo.log"), "old line\r\n");
  ASSERT_EQ(::unlink(Path("kivo.cfg").c_str()), 0);
  auto before = Snapshot();
  // The first element is spelled out as a vector to give the list its type; the others convert to
  // it. Even /? stops at the missing configuration.
  for (std::vector<std::string> args : {std::vector<std::string>{}, {"/UPDATE"}, {"/POST"}, {"/?"}}) {
    stats_test::KivoOutput r = Kivo(args, /*decorated=*/true);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("!ERROR: Cant find cfg file! Run KIVOCFG!"), std::string::npos);
    EXPECT_EQ(r.out.find('\a'), std::string::npos);  // the sound option is not known yet
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_EQ(Kivo({}).out, Report("!ERROR: Cant find cfg file! Run KIVOCFG!"));
}

TEST_F(StartupTest, WithoutTheLogNothingIsWritten) {
  ASSERT_EQ(::unlink(Path("kivo.log").c_str()), 0);
  auto before = Snapshot();
  stats_test::KivoOutput r = Kivo({"/UPDATE"});
  // A failed start-up check is reported on standard output and still ends with 0, unlike the
  // run-time errors, which go to standard error with their own exit code.
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, Report("!ERROR: Cant find logfile! Run KIVOCFG!"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(kivo_test::PathExists(Path("kivo.log")));  // kivo never creates it
}

TEST_F(StartupTest, TheLogIsFoundInAnyCaseAndThroughAPath) {
  ASSERT_EQ(::rename(Path("kivo.log").c_str(), Path("KIVO.LOG").c_str()), 0);
  EXPECT_EQ(Kivo({"/LIST"}).exit_code, 0);
  EXPECT_EQ(kivo_test::ReadString(Path("KIVO.LOG")), "+  1997-03-07 09:05 Listed macros with /LIST\r\n");

  kivo_test::MakeDir(Path("logs"));
  kivo_test::WriteString(Path("logs/kivo.log"), "");
  stats::ConfigRecord c = Cfg();
  // The name in the record uses a backslash, which has to be taken as a directory separator to
  // reach logs/kivo.log. The KIVO.LOG from the first half is still there, so the line must go
  // where the record points.
  c.SetText(stats::kLogFileName, "logs\\kivo.log");
  WriteCfg(c);
  EXPECT_EQ(Kivo({"/LIST"}).exit_code, 0);
  EXPECT_EQ(kivo_test::ReadString(Path("logs/kivo.log")), "+  1997-03-07 09:05 Listed macros with /LIST\r\n");
}

TEST_F(StartupTest, AMissingLastCallIsReportedAndLoggedWithTheDirectory) {
  ASSERT_EQ(::unlink(Path("fd/lastcall.fd").c_str()), 0);
  auto cfg_before = kivo_test::ReadBytes(Path("kivo.cfg"));
  // /? too needs lastcall.fd: the usage screen comes after the checks.
  for (std::vector<std::string> args : {std::vector<std::string>{"/?"}, {"/UPDATE"}}) {
    stats_test::KivoOutput r = Kivo(args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, Report("!ERROR: Cant find lastcall.fd at fd/"));
  }
  // One line for each of the two runs. The log is checked before lastcall.fd, which is why this
  // error can be logged while a missing configuration cannot.
  EXPECT_EQ(Log(), "!  Error: lastcall.fd not found at fd/\r\n!  Error: lastcall.fd not found at fd/\r\n");
  EXPECT_EQ(kivo_test::ReadBytes(Path("kivo.cfg")), cfg_before);
}

TEST_F(StartupTest, TheDirectoryIsCleanedOfSetupLeftoversBeforeUse) {
  // As copied from the mailer's setup: the name, a zero byte, then leftovers.
  kivo_test::MakeDir(Path("front door 2.5"));
  // The file name is put in upper case too, so the run has to find it regardless of case inside a
  // directory with blanks in its name.
  ASSERT_EQ(::rename(Path("fd/lastcall.fd").c_str(), Path("front door 2.5/LASTCALL.FD").c_str()), 0);
  stats::ConfigRecord c = Cfg();
  // The length 9 keeps the zero byte and what follows it in the string. Cleaning must drop
  // everything from the zero byte on and the two blanks before it, but keep the blanks inside the
  // name.
  c.SetText(stats::kFdSystemDir, "front door 2.5  " + std::string("\0\x01garbage", 9));
  WriteCfg(c);
  EXPECT_EQ(Kivo({"/POST"}).exit_code, 0);
  // The marker made by /POST shows which directory was really used.
  EXPECT_TRUE(kivo_test::PathExists(Path("front door 2.5/fdrescan.now")));
}

TEST_F(StartupTest, ShortFilesEndTheRunWithTheReadErrorAndTouchNothing) {
  struct Case {
    const char* file;
    size_t size;
    const char* err;
  };
  // One byte short and quite empty are the same error: a record is read whole or the run ends.
  const Case kCases[] = {
      {"kivo.cfg", stats::kConfigRecordSize - 1, "KIVO: run-time error 100 (Disk read error): kivo.cfg\n"},
      {"kivo.cfg", 0, "KIVO: run-time error 100 (Disk read error): kivo.cfg\n"},
      {"fd/lastcall.fd", stats::kLastCallRecordSize - 1,
       "KIVO: run-time error 100 (Disk read error): fd/lastcall.fd\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> whole = kivo_test::ReadBytes(Path(c.file));
    // Keeps the first c.size bytes of the file, so what is left is valid apart from its length.
    kivo_test::WriteBytes(Path(c.file), std::vector<uint8_t>(whole.begin(), whole.begin() + c.size));
    auto before = Snapshot();
    stats_test::KivoOutput r = Kivo({"/UPDATE"});
    EXPECT_EQ(r.exit_code, 100);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Snapshot(), before);
    // Put back so that the next case meets one short file and not two.
    kivo_test::WriteBytes(Path(c.file), whole);
  }
}

TEST_F(StartupTest, ALongerConfigurationIsReadByItsFirstRecordAndKeepsItsTail) {
  std::vector<uint8_t> bytes = kivo_test::ReadBytes(Path("kivo.cfg"));
  // The three extra bytes lie behind the record. /UPDATE has to write the record in place, since
  // rewriting the file from the record alone would lose them.
  bytes.insert(bytes.end(), {1, 2, 3});
  kivo_test::WriteBytes(Path("kivo.cfg"), bytes);
  EXPECT_EQ(Kivo({"/UPDATE"}).exit_code, 0);
  std::vector<uint8_t> after = kivo_test::ReadBytes(Path("kivo.cfg"));
  ASSERT_EQ(after.size(), bytes.size());
  EXPECT_EQ(std::vector<uint8_t>(after.end() - 3, after.end()), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(StartupTest, ErrorReportColoursAndBellOnATerminal) {
  // /RESET without M or W is refused, which makes it a simple way to get an error report with the
  // record already read.
  stats_test::KivoOutput r = Kivo({"/RESET"}, /*decorated=*/true);
  EXPECT_EQ(r.exit_code, 0);
  const std::string want =
      "\x1b[2J\x1b[H"                                     // clear
      "\x1b[0;1;37;44m" + std::string(stats::kBannerText) +  // white on blue
      "\x1b[0;37;40m\n"                                    // background black again
      "\a"                                                 // soundOnError YES
      "\x1b[0;31;40mKIVO report: "                         // red
      "\x1b[0;1;31;40mTo few parameters for this command. Type KIVO /? for help!"  // light red
      "\x1b[0;37;40m\n\n\x1b[0m";                          // light grey, empty line
  // The whole output is compared, so the order counts as well: the screen is cleared first, and
  // the bell comes after the banner and before the message.
  EXPECT_EQ(r.out, want);

  stats::ConfigRecord c = Cfg();
  c.SetText(stats::kSoundOnError, "NO");
  WriteCfg(c);
  EXPECT_EQ(Kivo({"/RESET"}, true).out.find('\a'), std::string::npos);
  // The option is compared exactly: "yes" in lower case leaves the bell off just as "NO" does.
  c.SetText(stats::kSoundOnError, "yes");
  WriteCfg(c);
  EXPECT_EQ(Kivo({"/RESET"}, true).out.find('\a'), std::string::npos);
}

TEST_F(StartupTest, RefusalsAndScreensArePlainOffATerminal) {
  auto before = Snapshot();
  stats_test::KivoOutput r = Kivo({"/RESET"});
  EXPECT_EQ(r.out, Report("To few parameters for this command. Type KIVO /? for help!"));
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  // The sound option is still YES here, so it is the missing terminal that silences the bell.
  EXPECT_EQ(r.out.find('\a'), std::string::npos);
  EXPECT_EQ(Snapshot(), before);  // nothing logged, nothing changed
}

TEST_F(StartupTest, UsageScreen) {
  // On this screen the banner comes after the text and not before it, followed by an empty line.
  const std::string kUsage = std::string(
      " KIVO Version 1.0b \n"
      "\n"
      "KIVO [/LIST] [/UPDATE] [/RESET[M/W]] [/POST] [OUTFILE] [OUTFILE CTLFILE]\n"
      "\n"
      "Ex: KIVO /?                       - This screen\n"
      "    KIVO /LIST                    - List all macros\n"
      "    KIVO /UPDATE                  - Updates stats database\n"
      "    KIVO /RESET [M/W]             - Reset Month/Week stats\n"
      "    KIVO /POST                    - Post statistics\n"
      "    KIVO OUTFILE.EXT              - Optional outfile used.\n"
      "    KIVO OUTFILE.EXT CTLFILE.EXT  - Optional OUT & CTL files used.\n"
      "\n") + Banner() + "\n";
  auto before = Snapshot();
  // The cases cover /? alone, /? with a word after it, and three words of any kind. The last one
  // consists of real commands, so the snapshot would show if one of them had run.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"/?"}, {"/?", "x"}, {"a", "b", "c"}, {"/UPDATE", "/LIST", "/POST"}}) {
    stats_test::KivoOutput r = Kivo(args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kUsage);
  }
  EXPECT_EQ(Snapshot(), before);  // three parameters never run a command

  // -h needs no file at all.
  ASSERT_EQ(::unlink(Path("kivo.cfg").c_str()), 0);
  // With kivo.cfg gone, /? would give the error report instead, so -h has to be answered before
  // the start-up checks. The same holds for --version, which prints the bare version without the
  // banner.
  EXPECT_EQ(Kivo({"-h"}).out, kUsage);
  EXPECT_EQ(Kivo({"--version"}).out, "1.0b\n");
}

}  // namespace
