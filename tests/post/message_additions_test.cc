// What the long options add to a message, seen through a MsgBase that records
// every call: the control lines after the text, the tear and origin lines of
// echomail, nothing twice, and the notes on standard error.
#include "post/message_additions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "post/diagnostics.h"
#include "post/post_run.h"
#include "post/post_text_file.h"
#include "tests/post/recording_msg_base.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::RecordingMsgBase;
using post::PostSettings;

// Post writes a text to a file, posts it with the settings in s_ and returns the text and control
// lines that reached the recording base, in order. The full record, header calls included, stays
// in calls_ until the next Post, while notes_ gathers the diagnostics of the whole test. Changes
// to s_ also carry over from one Post to the next. SetUp redirects the serial file and the
// diagnostics, which are process-wide settings, and TearDown puts both back.
class MessageAdditionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_STATE_HOME", tmp_.Sub("state").c_str(), 1);
    post::SetDiagnosticsForTesting([this](std::string_view l) { notes_.emplace_back(l); });
    s_.area = "Jx";
    // 1 is echomail, the one kind that gets tear and origin lines.
    s_.mail_kind = 1;
    s_.orig = {2, 201, 3, 0};
  }
  void TearDown() override {
    // The callback holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed.
    post::SetDiagnosticsForTesting(nullptr);
    unsetenv("XDG_STATE_HOME");
  }
  // The Append calls of posting the text (the header calls left out).
  std::vector<std::string> Post(const std::string& text) {
    const std::string name = tmp_.Sub("t.txt");
    kivo_test::WriteString(name, text);
    // Without this a second Post in the same test would return the lines of the first one too.
    calls_.clear();
    post::PostTextFile(name, s_, [](std::string_view) {},
                       [this](std::string_view, msgbase::MsgBaseRef& ref) {
                         ref = std::make_unique<RecordingMsgBase>(&calls_, 0);
                         return true;
                       });
    std::vector<std::string> appends;
    for (const std::string& c : calls_) {
      // The prefix fits both AppendLine and AppendControlLine.
      if (c.rfind("Append", 0) == 0) appends.push_back(c);
    }
    return appends;
  }
  // Call this only after a Post that added a MSGID: the state file is made by taking a serial, and
  // it then holds the one last used.
  std::string Serial() { return kivo_test::ReadString(tmp_.Sub("state/kivo/msgid")).substr(0, 8); }

  kivo_test::TempDir tmp_;
  PostSettings s_;
  std::vector<std::string> calls_;
  std::vector<std::string> notes_;
};

TEST_F(MessageAdditionsTest, ControlLinesThenTearAndOriginAfterTheText) {
  s_.message.msgid = s_.message.pid = s_.message.chrs = true;
  s_.message.tearline = s_.message.origin = true;
  s_.message.origin_text = "Kivo_Point";
  // The %D line is a command and not text: it replaces the origin address 2:201/3 from SetUp, so
  // both the MSGID and the origin line show 2:201/9.
  std::vector<std::string> got = Post("Hello\r\n%D2:201/9\r\n\r\n");
  EXPECT_EQ(got, (std::vector<std::string>{
                     "AppendLine(Hello)", "AppendLine()",
                     "AppendControlLine(\x01MSGID: 2:201/9 " + Serial() + ")",
                     "AppendControlLine(\x01PID: KIVOPOST 1.0)",
                     "AppendControlLine(\x01" "CHRS: CP437 2)", "AppendLine(---)",
                     "AppendLine( * Origin: Kivo Point (2:201/9))"}));
  EXPECT_EQ(notes_, std::vector<std::string>());
}

TEST_F(MessageAdditionsTest, WhatTheTextHoldsIsNotAddedTwice) {
  s_.message.msgid = s_.message.tzutc = s_.message.pid = s_.message.chrs = true;
  s_.message.tearline = s_.message.origin = true;
  s_.message.origin_text = "X";
  const std::string kludges =
      "\x01MSGID: 1:1/1 abcd\r\n\x01TZUTC: 0100\r\n\x01PID: Other 2\r\n\x01" "CHRS: LATIN-1 2\r\n";
  // A text ending with its own tear and origin lines (empty lines behind them count for nothing).
  std::vector<std::string> got = Post(kludges + "Hi\r\n--- own\r\n * Origin: own (1:1/1)\r\n\r\n");
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& c) { return c.find("MSGID") != std::string::npos; }), 1);
  EXPECT_EQ(got.back(), "AppendLine()");
  // Four control lines, "Hi", the tear line, the origin line and the empty line make 8, so nothing
  // was added although every option is on.
  EXPECT_EQ(got.size(), 8u) << ::testing::PrintToString(got);
  // A tear line at the end gets the origin line only; an origin line inside the text stops --origin.
  got = Post("Hi\r\n---\r\n");
  EXPECT_EQ(got.back(), "AppendLine( * Origin: X (2:201/3))");
  EXPECT_EQ(std::count(got.begin(), got.end(), "AppendLine(---)"), 1);
  got = Post(" * Origin: quoted (1:1/1)\r\nmore\r\n");
  EXPECT_EQ(got.back(), "AppendLine(---)");
}

TEST_F(MessageAdditionsTest, OtherMailKindsAndOriginZeroAddNothingAndSaySo) {
  s_.mail_kind = 2;
  s_.message.tearline = true;
  // An all-zero origin address cannot identify a message, so --msgid is skipped with a note.
  s_.orig = {};
  s_.message.msgid = true;
  EXPECT_EQ(Post("x\r\n"), std::vector<std::string>{"AppendLine(x)"});
  // The second note names both options even though only the tear line was asked for.
  EXPECT_EQ(notes_, (std::vector<std::string>{
                        "--msgid: the origin address is 0:0/0, no MSGID is added",
                        "--tearline and --origin are for echomail only; this message has neither"}));
}

TEST_F(MessageAdditionsTest, Utf8TextNamesAndSubjectAreConverted) {
  s_.message.charset = post::TextCharset::kUtf8;
  s_.from_name = "J\xc3\xb6rg";
  s_.subject = "\xe2\x98\xba_caf\xc3\xa9";
  // One text covers three ways into the message: a name set by a command, a text line and a
  // control line. All of them are converted.
  std::vector<std::string> got = Post("%T\xc3\x85sa\r\n\xc3\xa9 \xe2\x98\xba\r\n\x01X: \xc3\xa9\r\n");
  EXPECT_EQ(got, (std::vector<std::string>{"AppendLine(\x82 ?)", "AppendControlLine(\x01X: \x82)"}));
  // The names and the subject are header calls, which Post filters out of its result, so they are
  // looked up in calls_.
  auto has = [this](const std::string& call) {
    return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
  };
  // Capitalised as any code page 437 name: a letter outside A to Z separates words.
  EXPECT_TRUE(has("PutFromName(J\x94Rg)"));
  EXPECT_TRUE(has("PutToName(\x8f" "Sa)"));
  EXPECT_TRUE(has("PutSubject(? caf\x82)"));
  // The settings keep the UTF-8 for the next file; the count is one line.
  EXPECT_EQ(s_.from_name, "J\xc3\xb6rg");
  // One such character is in the subject and one in the text; they are counted together and
  // reported once per message.
  EXPECT_EQ(notes_, std::vector<std::string>{"2 characters have no code page 437 form and became \"?\""});
}

TEST(MessageAdditionLines, OriginAndTzutcForms) {
  const msgbase::NetAddress a{2, 201, 100, 5};
  EXPECT_EQ(post::OriginLine("Kivo BBS", a, false), " * Origin: Kivo BBS (2:201/100.5)");
  // The text is shortened, never the address: " * Origin: " takes 11 bytes and " (2:201/100.5)"
  // 14, which leaves 54 of the 79 for the text.
  const std::string cut = post::OriginLine(std::string(100, 'x'), a, false);
  EXPECT_EQ(cut.size(), 79u);
  EXPECT_EQ(cut.substr(cut.size() - 15), "x (2:201/100.5)");
  std::string e = "a";
  for (int i = 0; i < 40; ++i) e += "\xc3\xa9";
  // Of the 54 bytes of room, "a" and 26 two-byte letters fill 53. A 27th letter would be cut in
  // half, so the line stays at 78.
  EXPECT_EQ(post::OriginLine(e, a, true).size(), 78u);  // not through a character
  const struct {
    int minutes;
    const char* line;
  } kOffsets[] = {{0, "\x01TZUTC: 0000"}, {60, "\x01TZUTC: 0100"}, {330, "\x01TZUTC: 0530"},
                  {-300, "\x01TZUTC: -0500"}, {-570, "\x01TZUTC: -0930"}, {840, "\x01TZUTC: 1400"}};
  for (const auto& o : kOffsets) EXPECT_EQ(post::TzutcLine(o.minutes), o.line) << o.minutes;
}

TEST(MessageAdditionRun, KeepUtf8WithoutUtf8IsNoted) {
  std::vector<std::string> notes;
  post::SetDiagnosticsForTesting([&notes](std::string_view l) { notes.emplace_back(l); });
  // The mask matches no file, so the note must come from checking the options and not from
  // posting.
  post::RunPost({"--keep-utf8", "/nonexistent/none*.txt"}, [](std::string_view) {});
  // The callback refers to the local notes, so it is removed before they go out of scope.
  post::SetDiagnosticsForTesting(nullptr);
  EXPECT_EQ(notes, std::vector<std::string>{
                       "--keep-utf8 keeps UTF-8 only with --charset=utf-8; the text is code page 437"});
}

TEST(MessageAdditionRun, AnInvalidCharsetPostsNothing) {
  kivo_test::TempDir tmp;
  kivo_test::WriteString(tmp.Sub("a.txt"), "x\r\n");
  std::vector<std::string> lines;
  int opened = 0;
  // With -E a text file is erased even when its area does not open, so a file that survives shows
  // that posting never got as far as the file.
  post::RunPost({"--charset=ebcdic", tmp.Sub("a.txt"), "-AJx", "-E"},
                [&lines](std::string_view l) { lines.emplace_back(l); },
                [&opened](std::string_view, msgbase::MsgBaseRef&) { ++opened; return false; });
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(kivo_test::PathExists(tmp.Sub("a.txt")));  // not erased either
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
