// kivopost and kivoread on *.msg directories, as real processes: many posters
// in one directory at once, netmail with its control lines, a message that
// cannot be written whole, and reading back what was posted.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/msgbase/fido/fido_checker.h"
#include "tests/msgbase/fido/fido_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using fido_test::MessageNumbers;
using fido_test::OtherNames;
using fido_test::TextOf;
using kivo_test::BinPath;
using kivo_test::MakeDir;
using kivo_test::RunOptions;
using kivo_test::TempDir;
using kivo_test::WriteString;

// Runs the built programs as child processes and judges them by exit code, printed text and the
// files they leave in the area. Each test lays out source texts in a temporary tree, starts
// kivopost with its working directory there, and then inspects the area through the fixture's
// listings. The first test starts all its posters before waiting for any, so that they compete for
// the same numbers. The netmail test goes on to read its message back with kivoread.
TEST(FidoPrograms, EightPostersAtOnceLoseNothing) {
  constexpr int kPosters = 8;
  constexpr int kFiles = 50;
  TempDir root;
  const std::string area = root.Sub("area");
  MakeDir(area);
  std::vector<pid_t> pids;
  for (int p = 0; p < kPosters; ++p) {
    const std::string src = root.Sub("poster" + std::to_string(p));
    MakeDir(src);
    for (int f = 0; f < kFiles; ++f) {
      // Counting from 100 gives names of equal length, f100.txt to f149.txt. The text names poster
      // and file, so each of the 400 messages is unique.
      WriteString(src + "/f" + std::to_string(100 + f) + ".txt",
                  "Poster " + std::to_string(p) + " file " + std::to_string(f) + "\r\n");
    }
    RunOptions o;
    o.cwd = src;
    // Spawn does not wait. The pattern is matched in the poster's own working directory, so each
    // one posts just its 50 files.
    pids.push_back(kivo_test::Spawn(BinPath("kivopost"), {"-AF" + area, "-TSysop", "*.txt"}, o));
  }
  for (pid_t pid : pids) EXPECT_EQ(0, kivo_test::Wait(pid));
  const std::vector<uint32_t> numbers = MessageNumbers(area);
  ASSERT_EQ(static_cast<size_t>(kPosters * kFiles), numbers.size());
  EXPECT_EQ(2u, numbers.front());
  // Every text arrived exactly once: none was overwritten by another poster.
  std::map<std::string, int> texts;
  // A lost message would make the number count fall short of 400; one posted twice would make two
  // files share a key here.
  for (uint32_t n : numbers) ++texts[TextOf(area + "/" + std::to_string(n) + ".msg")];
  EXPECT_EQ(static_cast<size_t>(kPosters * kFiles), texts.size());
  for (const auto& [text, count] : texts) EXPECT_EQ(1, count) << text;
  EXPECT_TRUE(OtherNames(area).empty());  // no temporary file left
  EXPECT_TRUE(fido_test::CheckFidoDirectory(area).empty());
}

TEST(FidoPrograms, NetmailPostedIsReadBackWithItsAddresses) {
  TempDir root;
  const std::string area = root.Sub("netmail");
  MakeDir(area);
  WriteString(root.Sub("kivo.txt"), "Hello there\r\n\r\nSecond paragraph\r\n");
  RunOptions o;
  o.cwd = root.path();
  kivo_test::RunResult post = kivo_test::Run(BinPath("kivopost"), {"-AF" + area, "-FJohn_Smith", "-TSysop", "-SHi",
                                                        "-ZN", "-O2:200/300.7", "-D1:100/200.5", "-P"}, o);
  EXPECT_EQ(0, post.exit_code);
  EXPECT_NE(std::string::npos, post.out.find("Message Saved")) << post.out;
  ASSERT_EQ((std::vector<uint32_t>{2}), MessageNumbers(area));
  // CR LF in the source becomes a single CR and the empty line stays as a second CR. The control
  // lines follow in the order FMPT, TOPT, INTL.
  EXPECT_EQ(std::string("Hello there\r\rSecond paragraph\r\x01" "FMPT 7\r\x01TOPT 5\r"
                        "\x01INTL 1:100/200 2:200/300\r") + '\0',
            TextOf(area + "/2.msg"));
  EXPECT_TRUE(fido_test::CheckFidoDirectory(area).empty());

  kivo_test::RunResult list = kivo_test::Run(BinPath("kivoread"), {"F" + area});
  EXPECT_EQ(0, list.exit_code) << list.err;
  EXPECT_NE(std::string::npos, list.out.find("John Smith")) << list.out;
  EXPECT_NE(std::string::npos, list.out.find("1 message")) << list.out;
  kivo_test::RunResult show = kivo_test::Run(BinPath("kivoread"), {"F" + area, "2"});
  EXPECT_EQ(0, show.exit_code) << show.err;
  // The points .7 and .5 and both zones can come only from the control lines. The underscore given
  // in -FJohn_Smith shows as a blank.
  EXPECT_NE(std::string::npos, show.out.find("From:    John Smith, 2:200/300.7")) << show.out;
  EXPECT_NE(std::string::npos, show.out.find("To:      Sysop, 1:100/200.5")) << show.out;
  EXPECT_NE(std::string::npos, show.out.find("Pvt")) << show.out;
  EXPECT_NE(std::string::npos, show.out.find("Second paragraph")) << show.out;
}

TEST(FidoPrograms, AMessageTooLargeToWriteIsReportedAndLeavesNothing) {
  TempDir root;
  const std::string area = root.Sub("area");
  MakeDir(area);
  std::string text;
  // 200 lines of 72 bytes make 14,400, well above the 6,000 allowed for any file the program
  // writes.
  for (int i = 0; i < 200; ++i) text += std::string(70, static_cast<char>('a' + i % 26)) + "\r\n";
  WriteString(root.Sub("big.txt"), text);
  RunOptions o;
  o.cwd = root.path();
  o.file_size_limit = 6000;
  kivo_test::RunResult r = kivo_test::Run(BinPath("kivopost"), {"-AF" + area, "big.txt"}, o);
  // The exit code stays 0 even though the message failed, so only the printed text tells of it.
  EXPECT_EQ(0, r.exit_code);
  EXPECT_NE(std::string::npos, r.out.find("Error saving message")) << r.out;
  EXPECT_TRUE(MessageNumbers(area).empty());
  EXPECT_TRUE(OtherNames(area).empty());
}

TEST(FidoPrograms, AMissingDirectoryIsReportedAndNotCreated) {
  TempDir root;
  WriteString(root.Sub("kivo.txt"), "x\r\n");
  RunOptions o;
  o.cwd = root.path();
  kivo_test::RunResult r = kivo_test::Run(BinPath("kivopost"), {"-AF" + root.Sub("none"), "kivo.txt"}, o);
  // The area is printed with its leading F, as it was given after -A.
  EXPECT_NE(std::string::npos, r.out.find("Unable to open msg base: F" + root.Sub("none"))) << r.out;
  EXPECT_FALSE(kivo_test::PathExists(root.Sub("none")));
}

}  // namespace
