/*
 * Checks how program arguments turn into one Command, by running a table of argument lists through
 * ParseCommandLine. Three arguments give the usage text even when the first is a command word,
 * while one surplus argument after /update is ignored. A word in mixed case is no command but a
 * report file name, with a second argument as its template. The letter after /RESET counts in
 * either case, but must stand alone: "WM" is kResetOther.
 */
#include "stats/command_line.h"

#include <gtest/gtest.h>

namespace {

using stats::Command;

TEST(CommandLine, CommandWordsOnlyInAllUpperOrAllLowerCase) {
  const struct {
    std::vector<std::string> args;
    Command::Kind kind;
    const char* out;  // report file named, or null for the daily one
    const char* ctl;
  } kCases[] = {
      {{}, Command::kReport, nullptr, nullptr},
      {{"/LIST"}, Command::kList, nullptr, nullptr},
      {{"/list"}, Command::kList, nullptr, nullptr},
      {{"/UPDATE"}, Command::kUpdate, nullptr, nullptr},
      {{"/update", "extra"}, Command::kUpdate, nullptr, nullptr},
      {{"/POST"}, Command::kPost, nullptr, nullptr},
      {{"/post"}, Command::kPost, nullptr, nullptr},
      {{"/?"}, Command::kUsage, nullptr, nullptr},
      {{"/RESET", "W"}, Command::kResetWeek, nullptr, nullptr},
      {{"/reset", "w"}, Command::kResetWeek, nullptr, nullptr},
      {{"/RESET", "m"}, Command::kResetMonth, nullptr, nullptr},
      {{"/reset", "M"}, Command::kResetMonth, nullptr, nullptr},
      {{"/RESET", "X"}, Command::kResetOther, nullptr, nullptr},
      {{"/RESET", "WM"}, Command::kResetOther, nullptr, nullptr},
      {{"/RESET"}, Command::kResetMissing, nullptr, nullptr},
      {{"/Post"}, Command::kReport, "/Post", nullptr},
      {{"/RESETW"}, Command::kReport, "/RESETW", nullptr},
      {{"/Reset", "W"}, Command::kReport, "/Reset", "W"},
      {{"/LIST", "a", "b"}, Command::kUsage, nullptr, nullptr},
      {{"a", "b", "c"}, Command::kUsage, nullptr, nullptr},
      {{"today.txt"}, Command::kReport, "today.txt", nullptr},
      {{"today.txt", "my.ctl"}, Command::kReport, "today.txt", "my.ctl"},
      {{"-h"}, Command::kHelp, nullptr, nullptr},
      {{"--help"}, Command::kHelp, nullptr, nullptr},
      {{"--version"}, Command::kVersion, nullptr, nullptr},
  };
  for (const auto& c : kCases) {
    std::string shown;
    // The brackets keep argument borders visible in a failure: [/RESET][W] and [/RESETW] are
    // different cases.
    for (const std::string& a : c.args) shown += "[" + a + "]";
    Command got = stats::ParseCommandLine(c.args);
    EXPECT_EQ(got.kind, c.kind) << shown;
    EXPECT_EQ(got.out.has_value(), c.out != nullptr) << shown;
    // EXPECT_EQ does not end the test, so after a mismatch in presence this guard prevents reading
    // an empty optional or comparing with a null pointer.
    if (got.out && c.out) {
      EXPECT_EQ(*got.out, c.out) << shown;
    }
    EXPECT_EQ(got.ctl.has_value(), c.ctl != nullptr) << shown;
    if (got.ctl && c.ctl) {
      EXPECT_EQ(*got.ctl, c.ctl) << shown;
    }
  }
}

}  // namespace
