// Appending text in pieces stores the same characters, and leaves the same
// unterminated-line state, as appending them one by one: across the
// 4000-character buffer and the spill file, with line feeds and carriage
// returns at the edges of the pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgbase/jam/jam_base.h"
#include "tests/msgbase/jam/jam_checker.h"
#include "tests/msgbase/jam/jam_test_util.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

struct Saved {
  bool unterminated = false;
  std::string text;
};

// One message made of the pieces, each given to AppendText whole, or character
// by character to AppendChar.
Saved SaveInPieces(const std::string& base, const std::vector<std::string>& pieces, bool by_character) {
  Saved saved;
  auto jam = jam_test::OpenJam(base);
  if (!jam) return saved;
  jam->BeginNewMessage();
  for (const std::string& p : pieces) {
    if (by_character) {
      for (char c : p) jam->AppendChar(c);
    } else {
      jam->AppendText(p);
    }
  }
  saved.unterminated = jam->LastLineWrapped();
  jam->PutToName("All");
  EXPECT_EQ(jam->SaveMessage(), 0);
  EXPECT_EQ(jam->CloseArea(), 0);
  jam_test::JamAreaImage area = jam_test::LoadJamArea(base);
  if (area.messages.size() == 1) saved.text = area.messages[0].text;
  return saved;
}

TEST(JamAppendTextTest, PiecesAreStoredAsCharacterByCharacter) {
  kivo_test::TempDir dir;
  kivo_test::MakeDir(dir.Sub("work"));
  jam_test::ScopedCwd cwd(dir.Sub("work"));  // where a spill file goes
  jam_test::TestClock clock(2026, 3, 4, 10, 20, 30);
  const std::string x3998(3998, 'x'), y4000(4000, 'y'), z5000(5000, 'z');
  const std::vector<std::vector<std::string>> cases = {
      {""},
      {"abc"},
      {"abc\r"},
      {"abc\r\n"},
      {"abc\r", "\n", "\n"},
      {"abc", "\n\n"},
      {"\n"},
      {x3998, "\r\n", "tail"},  // CR at 3999, LF at 4000: the buffer fills between them
      {y4000},                  // exactly full, no spill
      {y4000, "\r"},            // the carriage return goes to a spilled buffer
      {x3998, "abcdef\r", z5000, "\n"},
      {z5000, z5000, "end\r"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const Saved whole = SaveInPieces(dir.Sub("whole" + std::to_string(i)), cases[i], false);
    const Saved single = SaveInPieces(dir.Sub("single" + std::to_string(i)), cases[i], true);
    EXPECT_EQ(whole.unterminated, single.unterminated);
    EXPECT_EQ(whole.text.size(), single.text.size());
    EXPECT_TRUE(whole.text == single.text);
    std::string all;
    for (const std::string& p : cases[i]) all += p;
    // What SaveMessage adds to an unterminated last line is the only difference.
    EXPECT_EQ(whole.text, single.unterminated ? all + "\r\n" : all);
    EXPECT_TRUE(jam_test::CheckJamArea(dir.Sub("whole" + std::to_string(i))).ok());
  }
  EXPECT_TRUE(kivo_test::ListDir(dir.Sub("work")).empty());  // no spill file left
}

}  // namespace
}  // namespace msgbase
