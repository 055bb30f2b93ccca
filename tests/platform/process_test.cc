/*
 * Checks how a command line is cut into words and how a program is run with a ready list of
 * arguments. The exit code comes back through a pointer, while a failure to start shows in the
 * returned status.
 */
#include "platform/process.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SplitAtBlanks, RunsOfBlanksAreOneSeparatorAndNothingIsQuoted) {
  struct Case { const char* line; std::vector<std::string> words; } cases[] = {
      {"", {}},
      {"   ", {}},
      {"/AH001C:\\MSG\\ /E", {"/AH001C:\\MSG\\", "/E"}},
      {"  a\t b  c ", {"a", "b", "c"}},
      {"\"two words\" $(x) ;rm", {"\"two", "words\"", "$(x)", ";rm"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SplitAtBlanks(c.line), c.words) << c.line;
}

TEST(RunProgram, PassesEveryArgumentUntouchedWithoutAShell) {
  kivo_test::TempDir dir;
  std::string script = dir.Sub("record.sh");
  // The script writes each argument on its own line to a file named after itself plus ".args".
  // Exit code 7 differs from both the initial -1 and ordinary success.
  kivo_test::WriteString(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\nexit 7\n");
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  int code = -1;
  // A shell would change the first three: run the substitution and create "pwned", split at the
  // semicolon, expand the star.
  std::vector<std::string> args = {"$(touch " + dir.Sub("pwned") + ")", "a;b", "*", std::string(300, 'x')};
  platform::IoStatus s = platform::RunProgram(script, args, &code);
  ASSERT_TRUE(s.ok()) << s.code();
  EXPECT_EQ(code, 7);
  EXPECT_EQ(kivo_test::ReadString(script + ".args"),
            args[0] + "\n" + args[1] + "\n" + args[2] + "\n" + args[3] + "\n");
  EXPECT_FALSE(kivo_test::PathExists(dir.Sub("pwned")));
}

TEST(RunProgram, MissingProgramIsFileNotFound) {
  kivo_test::TempDir dir;
  int code = -1;
  platform::IoStatus s = platform::RunProgram(dir.Sub("nothing-here"), {}, &code);
  EXPECT_EQ(s.code(), platform::kDosFileNotFound);
}

}  // namespace
