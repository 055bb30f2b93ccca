// Posting one text file, seen through a MsgBase that records every call: the
// fixed order of the calls, the values handed in, and the screen lines.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "post/post_run.h"
#include "post/post_text_file.h"
#include "tests/post/recording_msg_base.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::RecordingMsgBase;
using post::PostSettings;

// Tests post a file through Opener, which logs the opening and hands over a recording base that
// writes to the same calls_, so one list shows the whole sequence from Open to Destroy. Screen
// lines are gathered apart in lines_. The clock is fixed for each test, because date and time are
// among the recorded values. A test that wants a failing save sets save_result_ before it posts.
class PostTextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The odd second is recorded as 09:05:02, since the time keeps seconds in steps of two.
    platform::SetClockForTesting([] { return platform::MakeDateTime(1995, 3, 7, 9, 5, 3); });
  }
  // The clock is process-wide; left in place, it would give later tests the year 1995.
  void TearDown() override { platform::SetClockForTesting(nullptr); }

  post::AreaOpener Opener(bool opens = true) {
    // save_result_ is read when the area is opened, not when Opener is called. A refused opening
    // is still logged, but leaves ref without a base.
    return [this, opens](std::string_view id, msgbase::MsgBaseRef& ref) {
      calls_.push_back("Open(" + std::string(id) + ")");
      if (!opens) return false;
      ref = std::make_unique<RecordingMsgBase>(&calls_, save_result_);
      return true;
    };
  }
  // The settings go in by reference, so a test can look at what the commands in the text changed.
  void Post(const std::string& name, PostSettings& s, bool opens = true) {
    post::PostTextFile(name, s, [this](std::string_view l) { lines_.emplace_back(l); }, Opener(opens));
  }

  kivo_test::TempDir tmp_;
  std::vector<std::string> calls_;
  std::vector<std::string> lines_;
  // 0 means saved; the tests use 99 for a save that fails.
  uint16_t save_result_ = 0;
};

TEST_F(PostTextFileTest, CallsInTheirFixedOrder) {
  std::string name = tmp_.Sub("report.txt");
  // Commands are mixed with text here and work in either case of the letter. The unknown %x and a
  // bare % are posted as text, and the last line counts although no line end follows it.
  kivo_test::WriteString(name,
                         "A\r\n\r\nB\r\n%Fjohn_o'BRIEN\r\n%tmary-JANE_smith\r\n"
                         "\x01PID: test\r\n%Ssales_report\r\n%x\r\n%\r\n%O1:2/3.4\r\n%D.5\r\n"
                         "%P\r\n%G\r\nlast");
  PostSettings s;
  s.area = "Hwhatever";
  s.mail_kind = 2;
  s.orig = {2, 201, 0, 0};
  Post(name, s);
  // Text lines are appended as they are read, but the header calls wait until the end of the file,
  // because a command on any line may still change a header value. For the addresses, %O1:2/3.4
  // sets the destination and %D.5 the origin, which takes its missing zone, net and node from
  // 1:2/3 and not from the 2:201/0 it had before: 1:2/3.5.
  EXPECT_EQ(calls_, (std::vector<std::string>{
                        "Open(Hwhatever)",
                        "BeginNewMessage",
                        "AppendLine(A)",
                        "AppendLine()",
                        "AppendLine(B)",
                        "AppendControlLine(\x01PID: test)",
                        "AppendLine(%x)",
                        "AppendLine(%)",
                        "AppendLine(last)",
                        "SetMailKind(2)",
                        "PutFromName(John O'Brien)",
                        "PutToName(Mary-Jane Smith)",
                        "PutSubject(sales report)",
                        "PutPrivateFlag(1)",
                        "PutDateText(03-07-95)",
                        "PutTimeText(09:05:02)",
                        "PutLocalFlag(1)",
                        "PutEchoFlag(1)",
                        "PutOrigAddr(1:2/3.5)",
                        "PutDestAddr(1:2/3.4)",
                        "SaveMessage",
                        "CloseArea",
                        "Destroy",
                    }));
  EXPECT_EQ(lines_, (std::vector<std::string>{"Message Saved"}));
  // The underscores are gone from the settings themselves; the capitals are not.
  EXPECT_EQ(s.from_name, "john o'BRIEN");
  EXPECT_EQ(s.to_name, "mary-JANE smith");
  EXPECT_EQ(s.subject, "sales report");
  EXPECT_TRUE(kivo_test::PathExists(name));
}

TEST_F(PostTextFileTest, DefaultsAndAFileOfCommandsOnly) {
  std::string name = tmp_.Sub("cmds.txt");
  // No line of this file is text, yet a message is saved, with an empty body and the default names
  // Kivo and All.
  kivo_test::WriteString(name, "%SOnly_commands\r\n");
  PostSettings s;
  Post(name, s);
  EXPECT_EQ(calls_, (std::vector<std::string>{
                        "Open()", "BeginNewMessage", "SetMailKind(0)", "PutFromName(Kivo)",
                        "PutToName(All)", "PutSubject(Only commands)", "PutPrivateFlag(0)",
                        "PutDateText(03-07-95)", "PutTimeText(09:05:02)", "PutLocalFlag(1)",
                        "PutEchoFlag(0)", "PutOrigAddr(0:0/0.0)", "PutDestAddr(0:0/0.0)",
                        "SaveMessage", "CloseArea", "Destroy"}));
}

// Bytes as the text reader gives them: NUL and 0xFF are characters, ^Z and LF
// are dropped, a line of 300 arrives as 255 and 45.
TEST_F(PostTextFileTest, AnyBytesPostAsTheReaderDeliversThem) {
  std::string name = tmp_.Sub("bin.txt");
  // The length 4 is needed because the literal contains a NUL, which would otherwise end the
  // string after "a".
  std::string text = std::string("a\0b\xFF", 4) + "\x1A\n\r" + std::string(300, 'x') + "\r";
  kivo_test::WriteString(name, text);
  PostSettings s;
  Post(name, s);
  ASSERT_GE(calls_.size(), 5u);
  // The text starts at index 2, behind Open and BeginNewMessage.
  EXPECT_EQ(calls_[2], "AppendLine(" + std::string("a\0b\xFF", 4) + ")");
  EXPECT_EQ(calls_[3], "AppendLine(" + std::string(255, 'x') + ")");
  EXPECT_EQ(calls_[4], "AppendLine(" + std::string(45, 'x') + ")");
  // The header follows at once: splitting the long line leaves no empty line behind the 45
  // characters.
  EXPECT_EQ(calls_[5], "SetMailKind(0)");
}

// The screen line of each outcome, and erase after posting in each of them.
TEST_F(PostTextFileTest, OutcomesAndErasing) {
  // NAME stands for the path of the text file, which is known only once the temporary directory
  // exists; the loop fills it in.
  const struct {
    const char* what;
    bool file_exists;
    bool area_opens;
    uint16_t save_result;
    std::vector<std::string> first_lines;
    bool touches_area;
  } cases[] = {
      {"saved", true, true, 0, {"Message Saved"}, true},
      {"save error", true, true, 99, {"Error saving message"}, true},
      {"area does not open", true, false, 0, {"Unable to open msg base: Hx"}, true},
      {"no text file", false, true, 0, {"Unable to open msg text file: NAME"}, false},
  };
  for (const auto& c : cases) {
    for (bool erase : {false, true}) {
      calls_.clear();
      lines_.clear();
      save_result_ = c.save_result;
      std::string name = tmp_.Sub("t.txt");
      // Written anew in each round, as the round before has removed it.
      if (c.file_exists) kivo_test::WriteString(name, "hello\r\n");
      PostSettings s;
      s.area = "Hx";
      s.erase_after = erase;
      Post(name, s, c.area_opens);
      std::vector<std::string> want;
      for (std::string l : c.first_lines) {
        size_t at = l.find("NAME");
        if (at != std::string::npos) l.replace(at, 4, name);
        want.push_back(l);
      }
      // Erasing does not depend on success: a failed save or an area that does not open still
      // removes the file and says so. Only a file that was never there gets no such line.
      if (erase && c.file_exists) want.push_back(name + " erased");
      EXPECT_EQ(lines_, want) << c.what << (erase ? " /E" : "");
      EXPECT_EQ(kivo_test::PathExists(name), c.file_exists && !erase) << c.what;
      // A missing text file is noticed before the area is opened, so nothing at all is recorded in
      // that case.
      EXPECT_EQ(!calls_.empty(), c.touches_area) << c.what;
      if (c.area_opens && c.file_exists) {
        // The base object is released after a failed save as well.
        EXPECT_EQ(calls_.back(), "Destroy") << c.what;
      }
      // Rounds without erasing leave the file behind, and the last case needs it to be absent.
      // Where it is already gone the call fails without effect.
      std::remove(name.c_str());
    }
  }
}

// %E in a file is honoured also when the area does not open, and stays in force
// for the files after it in the run, which are posted in name order.
TEST_F(PostTextFileTest, RunOverAMaskInNameOrder) {
  kivo_test::WriteString(tmp_.Sub("b.txt"), "second\r\n");
  // Only this file asks for erasing and the command line has no -E, so the erasure of b.txt and
  // c.txt shows that the setting carries over.
  kivo_test::WriteString(tmp_.Sub("A.txt"), "%E\r\nfirst\r\n");
  kivo_test::WriteString(tmp_.Sub("c.txt"), "third\r\n");
  kivo_test::WriteString(tmp_.Sub("d.dat"), "not matched\r\n");
  std::vector<std::string> out;
  // The options follow the mask, yet they apply to every file it matches.
  int code = post::RunPost({tmp_.path() + "/*.txt", "-AHy"},
                           [&out](std::string_view l) { out.emplace_back(l); }, Opener());
  EXPECT_EQ(code, 0);
  std::vector<std::string> texts;
  for (const std::string& c : calls_) {
    if (c.rfind("AppendLine(", 0) == 0) texts.push_back(c);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"AppendLine(first)", "AppendLine(second)",
                                             "AppendLine(third)"}));
  EXPECT_EQ(out, (std::vector<std::string>{
                     "Message Saved", tmp_.path() + "/A.txt erased", "Message Saved",
                     tmp_.path() + "/b.txt erased", "Message Saved", tmp_.path() + "/c.txt erased"}));
  // The file outside the mask is the only one left.
  EXPECT_EQ(kivo_test::ListDir(tmp_.path()), (std::vector<std::string>{"d.dat"}));
}

// A mask without matches is no error: no message about a missing text file appears, and the area
// is not even opened.
TEST_F(PostTextFileTest, MaskMatchingNothingPrintsNothing) {
  std::vector<std::string> out;
  post::RunPost({tmp_.path() + "/*.none", "-AHy"}, [&out](std::string_view l) { out.emplace_back(l); },
                Opener());
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
