// The defaults of MsgBase, shown with a small base that supplies only a text
// cursor over a string (and a list of message numbers for the seeks).
#include "msgbase/msg_base.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/stub_msg_base.h"

namespace msgbase {
namespace {

class TextOnlyBase : public kivo_test::StubMsgBase {
 public:
  explicit TextOnlyBase(std::string text = "", std::vector<uint32_t> numbers = {}, uint32_t highest = 0)
      : text_(std::move(text)), numbers_(std::move(numbers)), highest_(highest) {}

  // What the defaults are built on.
  char GetTextChar() override { return pos_ < text_.size() ? text_[pos_++] : '\0'; }
  bool TextAtEnd() override { return pos_ >= text_.size(); }
  uint32_t GetTextPosition() override { return static_cast<uint32_t>(pos_); }
  void SetTextPosition(uint32_t position) override { pos_ = position; }
  void AppendChar(char c) override { appended.push_back(c); }
  uint32_t GetHighestNumber() override { return highest_; }
  void SeekFrom(uint32_t number) override {
    cursor_ = 0;
    while (cursor_ < numbers_.size() && numbers_[cursor_] < number) ++cursor_;
  }
  void SeekBackward() override { cursor_ = cursor_ == 0 ? numbers_.size() : cursor_ - 1; }
  bool SeekSucceeded() override { return cursor_ < numbers_.size(); }
  // As in a format that keeps the number in the header it loaded.
  void LoadHeader() override { loaded_ = SeekSucceeded() ? numbers_[cursor_] : 0; }
  uint32_t GetMessageNumber() override { return loaded_; }

  std::string appended;

 private:
  std::string text_;
  size_t pos_ = 0;
  std::vector<uint32_t> numbers_;
  size_t cursor_ = 0;
  uint32_t highest_ = 0;
  uint32_t loaded_ = 0;
};

struct Line {
  std::string text;
  bool wrapped;
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "\"" << l.text << "\"" << (l.wrapped ? " wrapped" : "");
}

std::vector<Line> AllLines(const std::string& text, uint16_t max) {
  TextOnlyBase base(text);
  std::vector<Line> lines;
  while (!base.TextAtEnd() && lines.size() < 1000) {
    std::string line = base.GetTextLine(max);
    lines.push_back({line, base.LastLineWrapped()});
  }
  return lines;
}

TEST(DefaultGetTextLine, WrapsAtTheLastSpaceAndEndsAtCarriageReturn) {
  struct Case {
    std::string text;
    uint16_t max;
    std::vector<Line> lines;
  } cases[] = {
      {"abc defghij klm", 10, {{"abc ", true}, {"defghij ", true}, {"klm", true}}},
      // The carriage return is the last character a line takes.
      {"ab\rcd", 79, {{"ab", false}, {"cd", true}}},
      {"ab\rcd\r", 79, {{"ab", false}, {"cd", false}}},
      {"ab\r\ncd\r\n", 79, {{"ab", false}, {"cd", false}, {"", true}}},
      {"\r\rx\r", 79, {{"", false}, {"", false}, {"x", false}}},
      // A full line without a space: the character that did not fit starts the next one,
      // and one leading space of the continued line is dropped, a second one stays.
      {"abcdefg", 5, {{"abcde", true}, {"fg", true}}},
      {"abcde fg", 5, {{"abcde", true}, {"fg", true}}},
      {"abcde  fg", 5, {{"abcde", true}, {" fg", true}}},
      // After a carriage return nothing is continued: the space stays.
      {"ab\r fg", 79, {{"ab", false}, {" fg", true}}},
      // A line exactly as long as the maximum, then CR: the CR makes an empty line.
      {"abcdefghij\rx", 10, {{"abcdefghij", true}, {"", false}, {"x", true}}},
      // A full line that the text ends with is not cut back at its space.
      {"abc defghi", 10, {{"abc defghi", true}}},
      // NUL, line feed and soft return (141) are dropped.
      {std::string("a\x8d" "b\0c\n\r", 7), 79, {{"abc", false}}},
      {"ab cd ef gh", 6, {{"ab cd ", true}, {"ef gh", true}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AllLines(c.text, c.max), c.lines) << "text \"" << c.text << "\" max " << c.max;
  }
}

TEST(DefaultGetTextLine, CursorStandsOnTheNextLinesFirstCharacter) {
  TextOnlyBase base("ab\rcd\r");
  EXPECT_EQ(base.GetTextLine(79), "ab");
  EXPECT_EQ(base.GetTextPosition(), 3u);
  EXPECT_EQ(base.GetTextChar(), 'c');

  TextOnlyBase wrapped("abc defghij");
  EXPECT_EQ(wrapped.GetTextLine(6), "abc ");
  EXPECT_EQ(wrapped.GetTextPosition(), 4u);

  TextOnlyBase empty("");
  EXPECT_EQ(empty.GetTextLine(79), "");
  EXPECT_FALSE(empty.LastLineWrapped());
}

TEST(DefaultGetPlainTextLine, SkipsControlLinesButNotAtTheEnd) {
  TextOnlyBase base("\x01MSGID: 2:100/1 1\r\x01PID: x\rHello\r\x01Last\r");
  EXPECT_EQ(base.GetPlainTextLine(79), "Hello");
  EXPECT_EQ(base.GetPlainTextLine(79), "\x01Last");  // a control line that ends the text
  EXPECT_TRUE(base.TextAtEnd());

  TextOnlyBase empty_line("\x01" "A\r\rB\r");
  EXPECT_EQ(empty_line.GetPlainTextLine(79), "");  // an empty line stops the skipping
  EXPECT_EQ(empty_line.GetPlainTextLine(79), "B");
}

TEST(DefaultGetHighestActiveNumber, FallsBackToTheLastExistingMessage) {
  TextOnlyBase loaded_elsewhere("", {1, 3, 7}, 7);
  loaded_elsewhere.SeekFrom(1);
  loaded_elsewhere.LoadHeader();
  EXPECT_EQ(loaded_elsewhere.GetHighestActiveNumber(), 7u);  // not the header loaded before
  EXPECT_EQ(TextOnlyBase("", {1, 3, 7}, 7).GetHighestActiveNumber(), 7u);
  EXPECT_EQ(TextOnlyBase("", {1, 3, 7}, 9).GetHighestActiveNumber(), 7u);  // 8 and 9 deleted
  EXPECT_EQ(TextOnlyBase("", {}, 0).GetHighestActiveNumber(), 0u);
}

TEST(MsgBaseDefaults, TextAppendingAndTrivialAnswers) {
  TextOnlyBase base("", {5}, 5);
  base.AppendText("ab");
  base.AppendLine("cd");
  base.AppendControlLine("\x01X");
  EXPECT_EQ(base.appended, "abcd\r\x01X\r");

  EXPECT_FALSE(base.LockArea());
  EXPECT_FALSE(base.UnlockArea());
  base.PutCost(12);
  EXPECT_EQ(base.GetCost(), 0);
  base.PutNextReply(3);
  EXPECT_EQ(base.GetNextReply(), 0u);
  base.SeekFrom(5);
  base.LoadHeader();
  EXPECT_EQ(base.GetDisplayNumber(), 5u);
  EXPECT_TRUE(base.constructed_ok());
}

}  // namespace
}  // namespace msgbase
