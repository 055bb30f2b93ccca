// kivocfg -h, --help and --version answer without a terminal and touch no file.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the built kivocfg once for each option, in an empty directory and without FD, and expects
// exit code 0, output beginning with the given text and a directory still empty, so no prompt or
// file creation may come first.
TEST(KivocfgHelp, AnswersWithoutATerminalOrAnyFile) {
  struct Case { const char* arg; const char* expect; } cases[] = {
      {"-h", "Usage: kivocfg\n"},
      {"--help", "Usage: kivocfg\n"},
      {"--version", "kivocfg 1.0b\n"},
  };
  for (const Case& c : cases) {
    kivo_test::TempDir dir;
    kivo_test::RunOptions o;
    o.cwd = dir.path();
    o.unset_env = {"FD"};
    kivo_test::RunResult r = kivo_test::Run(kivo_test::BinPath("kivocfg"), {c.arg}, o);
    EXPECT_EQ(r.exit_code, 0) << c.arg;
    EXPECT_EQ(r.out.rfind(c.expect, 0), 0u) << c.arg << ": " << r.out;
    EXPECT_TRUE(kivo_test::ListDir(dir.path()).empty());
  }
}

}  // namespace
