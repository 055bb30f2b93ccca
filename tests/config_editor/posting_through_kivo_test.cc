// What the posting window stores reaches the message base: the editor, driven
// in memory, saves a posting whose sender and recipient were typed with
// blanks and whose subject is the default "Daily FD statistics"; the real
// kivo /POST then runs the real kivopost with the stored line, and the message
// in the *.msg area carries the names and the subject with their blanks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/config_editor/editor_harness.h"
#include "tests/support/run_program.h"

namespace editor_test {
namespace {

// A zero-ended text of a *.msg header field.
std::string HeaderText(const std::vector<uint8_t>& msg, size_t offset) {
  return std::string(reinterpret_cast<const char*>(msg.data()) + offset);
}

using PostingThroughKivoTest = EditorTest;

TEST_F(PostingThroughKivoTest, TypedBlanksAndTheDefaultSubjectArriveInTheMessage) {
  kivo_test::MakeDir(Path("fd"));
  kivo_test::WriteBytes(Path("fd/lastcall.fd"), std::vector<uint8_t>(224, 0));
  kivo_test::WriteString(Path("kivo.txt"), "Daily report\r\nCalls in: 7\r\n");
  for (const char* d : {"spool", "spool/ftn", "spool/ftn/msg", "spool/ftn/msg/fidonet.general"}) {
    kivo_test::MakeDir(Path(d));
  }
  const std::string area = Path("spool/ftn/msg/fidonet.general");
  ASSERT_GT(area.size(), 30u);  // more than the editor used to take
  stats::ConfigRecord r = SampleRecord();
  r.SetText(stats::kFdSystemDir, Path("fd"));
  WriteConfig(r);

  keys_.Right(2).Enter().Enter().Enter();                   // Enabled: YES
  keys_.Down().Enter().Text("sam the sysop").Enter();       // From
  keys_.Down().Enter().Text("All Users Here").Enter();      // To; the subject stays
  keys_.Down(4).Enter(2);                                   // Type of MsgBase: *.msg
  keys_.Down().Enter().Text(area).Enter().Esc(3);           // Extended info, then leave
  const editor::RunOutcome o = Run();
  ASSERT_EQ(o.exit_code, 0);

  const stats::ConfigRecord saved = SavedConfig();
  EXPECT_EQ(saved.Text(stats::kFromName), "sam the sysop");
  EXPECT_EQ(saved.Text(stats::kToName), "All Users Here");
  EXPECT_EQ(saved.Text(stats::kSubject), "Daily FD statistics");
  EXPECT_EQ(saved.Text(stats::kExtendedInfo), area);
  const std::string line = "kivo.txt /Fsam_the_sysop /TAll_Users_Here /SDaily_FD_statistics /AF" +
                           area + " /ZE /O /D ";
  EXPECT_EQ(saved.Text(stats::kPostCommandLine), line);
  ASSERT_EQ(o.lines.size(), 3u);
  EXPECT_EQ(o.lines[2].text, "kivo /POST runs: kivopost " + line);

  kivo_test::RunOptions options;
  options.cwd = dir_.path();
  const kivo_test::RunResult post = kivo_test::Run(kivo_test::BinPath("kivo"), {"/POST"}, options);
  EXPECT_EQ(post.exit_code, 0) << post.out << post.err;
  EXPECT_NE(post.out.find("Message Saved"), std::string::npos) << post.out;
  const std::vector<std::string> names = kivo_test::ListDir(area);
  ASSERT_EQ(names.size(), 1u) << post.out;
  const std::vector<uint8_t> msg = kivo_test::ReadBytes(area + "/" + names[0]);
  ASSERT_GT(msg.size(), 190u);
  EXPECT_EQ(HeaderText(msg, 0), "Sam The Sysop");  // kivopost capitalises names
  EXPECT_EQ(HeaderText(msg, 36), "All Users Here");
  EXPECT_EQ(HeaderText(msg, 72), "Daily FD statistics");
  const std::string text(msg.begin() + 190, msg.end());
  EXPECT_NE(text.find("Daily report\rCalls in: 7\r"), std::string::npos) << text;
}

}  // namespace
}  // namespace editor_test
