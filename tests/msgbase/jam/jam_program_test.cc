// kivopost and kivoread on JAM areas, as real processes: what a posting
// stores, how the reader shows it, and eight posters writing one area at once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/msgbase/jam/jam_checker.h"
#include "tests/msgbase/jam/jam_test_util.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

using kivo_test::BinPath;
using kivo_test::RunOptions;

// The stored area is examined first with LoadJamArea and only then through kivoread, so a wrong
// posting is told apart from a wrong display.
TEST(JamProgramTest, KivopostStoresTheMessageAndKivoreadShowsIt) {
  kivo_test::TempDir dir;
  // OpenJam makes the empty area the posting needs. The JamBase it returns is destroyed at the end
  // of that statement, before any program runs.
  const std::string base = dir.Sub("Echo");
  { jam_test::OpenJam(base); }
  // Only the three plain lines may reach the text. %Fjohn_smith turns into the sender John Smith,
  // the MSGID line into subfield 4 without its name, and the INTL line leaves neither text nor
  // subfield.
  kivo_test::WriteString(dir.Sub("kivo.txt"),
                         "Statistics of the day\r\n"
                         "%Fjohn_smith\r\n"
                         "\x01MSGID: 2:201/3 0000cafe\r\n"
                         "\x01INTL 2:201/0 2:201/3\r\n"
                         "Calls: 12\r\n"
                         "last line without an end");
  // kivo.txt is passed by its bare name, so the program has to start in dir to find it.
  RunOptions options;
  options.cwd = dir.path();
  const auto post = kivo_test::Run(BinPath("kivopost"),
                                   {"/AJ" + base, "/TAll", "/SDaily_report", "/ZE", "/P", "/O2:201/3",
                                    "/D2:201/0", "kivo.txt"},
                                   options);
  EXPECT_EQ(post.exit_code, 0);
  EXPECT_NE(post.out.find("Message Saved"), std::string::npos) << post.out;

  const jam_test::JamAreaImage area = jam_test::LoadJamArea(base);
  ASSERT_EQ(area.messages.size(), 1u);
  const auto& m = area.messages[0];
  // Every line of the file arrives as a line: the last one gets its CR too.
  EXPECT_EQ(m.text, "Statistics of the day\rCalls: 12\rlast line without an end\r");
  // The whole word is compared, not single bits, so an extra flag fails as surely as a lost one.
  EXPECT_EQ(m.header.attribute, kJamAttrTypeEcho | kJamAttrLocal | kJamAttrPrivate);
  // A vector keeps order and duplicates: the MSGID comes first, then recipient, sender, subject
  // and the two addresses, each once.
  std::vector<std::pair<uint16_t, std::string>> subfields;
  for (const auto& s : m.subfields) subfields.emplace_back(s.id, s.data);
  EXPECT_EQ(subfields, (std::vector<std::pair<uint16_t, std::string>>{
                           {4, "2:201/3 0000cafe"}, {3, "All"}, {2, "John Smith"}, {6, "Daily report"},
                           {1, "2:201/0"}, {0, "2:201/3"}}));
  EXPECT_TRUE(jam_test::CheckJamArea(base).ok()) << jam_test::CheckJamArea(base).Text();
  // The exact listing shows that the posting left no temporary file behind and kept its input.
  EXPECT_TRUE(kivo_test::ListDir(dir.path()) ==
              (std::vector<std::string>{"Echo.jdt", "Echo.jdx", "Echo.jhr", "Echo.jlr", "kivo.txt"}));

  const auto list = kivo_test::Run(BinPath("kivoread"), {"J" + base}, options);
  EXPECT_EQ(list.exit_code, 0);
  EXPECT_NE(list.out.find("John Smith"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Daily report"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("1 message"), std::string::npos) << list.out;
  // With a number after the area, kivoread prints that message. The MSGID was stored as a
  // subfield, yet it shows again as a line.
  const auto show = kivo_test::Run(BinPath("kivoread"), {"J" + base, "1"}, options);
  EXPECT_NE(show.out.find("MSGID: 2:201/3 0000cafe"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("Calls: 12"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("last line without an end"), std::string::npos) << show.out;
}

TEST(JamProgramTest, MissingAreaIsNotCreatedByPosting) {
  kivo_test::TempDir dir;
  kivo_test::WriteString(dir.Sub("kivo.txt"), "text\r\n");
  RunOptions options;
  options.cwd = dir.path();
  // The exit code is 0 even when the area cannot be opened, so the printed line is what tells of
  // the failure.
  const auto post = kivo_test::Run(BinPath("kivopost"), {"/AJ" + dir.Sub("none"), "kivo.txt"}, options);
  EXPECT_EQ(post.exit_code, 0);
  EXPECT_NE(post.out.find("Unable to open msg base: J" + dir.Sub("none")), std::string::npos) << post.out;
  EXPECT_EQ(kivo_test::ListDir(dir.path()), std::vector<std::string>{"kivo.txt"});
}

TEST(JamProgramTest, EightPostersOfFiftyFilesEachShareOneArea) {
  constexpr int kPosters = 8;
  constexpr int kFiles = 50;
  kivo_test::TempDir dir;
  const std::string base = dir.Sub("shared");
  { jam_test::OpenJam(base); }
  // Poster and file number are part of each text, so all 400 texts differ and a set can hold them.
  std::set<std::string> expected;
  for (int p = 0; p < kPosters; ++p) {
    const std::string sub = dir.Sub("poster" + std::to_string(p));
    kivo_test::MakeDir(sub);
    for (int f = 0; f < kFiles; ++f) {
      const std::string body = "poster " + std::to_string(p) + " file " + std::to_string(f);
      // Every fifth text is long enough to go through a spill file.
      std::string file = body + "\r\n";
      std::string text = body + "\r";
      // The condition on f lets the loop run for files 0, 5, ... 45 only. Such a text gains 20
      // lines of 230 letters and a CR, 4620 bytes, while the others stay at one line.
      for (int l = 0; f % 5 == 0 && l < 20; ++l) {
        file += std::string(230, static_cast<char>('a' + l)) + "\r\n";
        text += std::string(230, static_cast<char>('a' + l)) + "\r";
      }
      kivo_test::WriteString(sub + "/m" + std::to_string(100 + f) + ".txt", file);
      expected.insert(text);
    }
  }
  // All eight are started before the first is waited for, so that their saves can overlap. Each
  // works in its own directory, and the area is the only thing they share.
  std::vector<pid_t> pids;
  for (int p = 0; p < kPosters; ++p) {
    RunOptions options;
    options.cwd = dir.Sub("poster" + std::to_string(p));
    pids.push_back(kivo_test::Spawn(BinPath("kivopost"),
                                    {"/AJ" + base, "/SPoster_" + std::to_string(p), "*.txt"}, options));
  }
  for (pid_t pid : pids) EXPECT_EQ(kivo_test::Wait(pid), 0);

  const auto report = jam_test::CheckJamArea(base);
  EXPECT_TRUE(report.ok()) << report.Text();
  EXPECT_EQ(report.messages, 400u);
  const jam_test::JamAreaImage area = jam_test::LoadJamArea(base);
  EXPECT_EQ(area.index.size(), 400u);
  EXPECT_EQ(area.info.active_msgs, 400u);
  // Each save adds one to the counter. Two posters that read the same old value would leave it
  // below 400.
  EXPECT_EQ(area.info.mod_counter, 400u);
  // Strangers are counted here and distinct texts below. A text stored twice among 400 messages
  // would have pushed out another, leaving stored at 399.
  size_t unexpected = 0;
  std::set<std::string> stored;
  for (const auto& m : area.messages) {
    if (!expected.count(m.text)) ++unexpected;
    stored.insert(m.text);
  }
  EXPECT_EQ(unexpected, 0u);
  EXPECT_EQ(stored.size(), expected.size());  // each text exactly once
  for (int p = 0; p < kPosters; ++p) {
    // Only the texts are left in each poster's directory: no spill file.
    EXPECT_EQ(kivo_test::ListDir(dir.Sub("poster" + std::to_string(p))).size(), size_t{kFiles});
  }
}

}  // namespace
}  // namespace msgbase
