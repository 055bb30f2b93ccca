// kivopost -h, --help and --version answer at once, in any directory, and touch nothing.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KivopostHelp, HelpAndVersionAnswerWithoutAnyFile) {
  struct Case { const char* arg; const char* expect; } cases[] = {
      {"-h", "Usage: kivopost [options] [filemask]"},
      {"--help", "-A<area>"},
      {"--version", "kivopost 1.0\n"},
  };
  for (const Case& c : cases) {
    kivo_test::TempDir dir;
    // The file carries the default mask's name, so a run that went on to post would find something
    // to post.
    kivo_test::WriteString(dir.Sub("Kivo.Txt"), "would be posted\r\n");
    kivo_test::RunOptions o;
    o.cwd = dir.path();
    kivo_test::RunResult r = kivo_test::Run(kivo_test::BinPath("kivopost"), {c.arg}, o);
    EXPECT_EQ(r.exit_code, 0) << c.arg;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.arg << ": " << r.out;
    EXPECT_EQ(r.out.find("Unable to open msg base"), std::string::npos) << c.arg;
    // The listing must still hold just this one file, which shows that the run neither created
    // anything in its working directory nor erased the text.
    EXPECT_EQ(kivo_test::ListDir(dir.path()), std::vector<std::string>{"Kivo.Txt"});
  }
}

TEST(KivopostHelp, LaterHIsStillAnUnknownOption) {
  kivo_test::TempDir dir;
  kivo_test::RunOptions o;
  o.cwd = dir.path();
  // Help is answered when -h comes first; after another option it is handled as an unknown letter.
  // The complaint goes to standard output and the exit code stays 0.
  kivo_test::RunResult r = kivo_test::Run(kivo_test::BinPath("kivopost"), {"-Sx", "-h"}, o);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Invalid cmd line param: -h"), std::string::npos) << r.out;
}

}  // namespace
