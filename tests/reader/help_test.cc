// kivoread -h, --help and --version.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the built kivoread as a separate process and examines its exit code and standard output.
// The first test compares only how the output begins, while the second looks for key phrases
// anywhere in the help and measures its rows.
TEST(KivoreadHelp, HelpAndVersionGoToStandardOutputWithExitZero) {
  struct Case { const char* arg; const char* expect; } cases[] = {
      {"-h", "Usage: kivoread AREAID [NUMBER]\n"},
      {"--help", "Usage: kivoread AREAID [NUMBER]\n"},
      {"--version", "kivoread 1.0b\n"},
  };
  for (const Case& c : cases) {
    // A new empty directory for each option serves as the working directory, so a file the program
    // left there would show in the listing below.
    kivo_test::TempDir dir;
    kivo_test::RunOptions o;
    o.cwd = dir.path();
    kivo_test::RunResult r = kivo_test::Run(kivo_test::BinPath("kivoread"), {c.arg}, o);
    EXPECT_EQ(r.exit_code, 0) << c.arg;
    // substr stops at the end of a shorter output, so an empty one fails the comparison and does
    // not throw.
    EXPECT_EQ(r.out.substr(0, std::string(c.expect).size()), c.expect) << c.arg;
    EXPECT_TRUE(kivo_test::ListDir(dir.path()).empty());
  }
}

// The help explains the area identifiers, the options and every exit code.
TEST(KivoreadHelp, ExplainsAreasOptionsAndExitCodes) {
  kivo_test::RunResult r = kivo_test::Run(kivo_test::BinPath("kivoread"), {"--help"});
  for (const char* part : {"Hnnn<dir>", "Ennnn<root>", "J<path>", "S<path>", "F<dir>", "H<dir>/",
                           "--check", "--last N", "--from TEXT", "--to TEXT", "--subject TEXT",
                           "--deleted", "--no-kludges", "--raw", "--no-pager", "0 done",
                           "1 area or message not found", "2 wrong command line", "3 damage found",
                           "4 the output could not be written"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  // No row of the help is wider than a terminal.
  for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
    // The length leaves out the newline, so 79 characters pass and 80 fail. Text behind the last
    // newline is not measured.
    EXPECT_LE(end - at, 79u) << r.out.substr(at, end - at);
  }
}

}  // namespace
