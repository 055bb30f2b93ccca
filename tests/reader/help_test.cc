// kivoread -h, --help and --version.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KivoreadHelp, HelpAndVersionGoToStandardOutputWithExitZero) {
  struct Case { const char* arg; const char* expect; } cases[] = {
      {"-h", "Usage: kivoread AREAID [NUMBER]\n"},
      {"--help", "Usage: kivoread AREAID [NUMBER]\n"},
      {"--version", "kivoread 1.0b\n"},
  };
  for (const Case& c : cases) {
    kivo_test::TempDir dir;
    kivo_test::RunOptions o;
    o.cwd = dir.path();
    kivo_test::RunResult r = kivo_test::Run(kivo_test::BinPath("kivoread"), {c.arg}, o);
    EXPECT_EQ(r.exit_code, 0) << c.arg;
    EXPECT_EQ(r.out, c.expect) << c.arg;
    EXPECT_TRUE(kivo_test::ListDir(dir.path()).empty());
  }
}

}  // namespace
