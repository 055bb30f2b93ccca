// Page 3: the posting menu and the daily posting window, greyed out and held on
// its first row until the posting is enabled, and postCommandLine rebuilt
// after every edit that produced a value.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/config_editor/editor_harness.h"

namespace editor_test {
namespace {

constexpr uint8_t kHighlight = 0x71;

// The subject's blanks go out as underscores, so that it stays one word.
const char* const kFreshLine = "kivo.txt /FKIVO /TAll /SDaily_FD_statistics /AH /ZE /O /D ";

struct WindowRow {
  int row;
  const char* label;
  const char* highlight;
  const char* help;
};
const WindowRow kWindowRows[] = {
    {4, "         Enabled:", "        Enabled:", "Enabel/Disabel this posting"},
    {5, "            From:", "           From:",
     "Name to put on the \"From\" field of message (replace spaces with [_])"},
    {6, "              To:", "             To:",
     "Name to put on the \"To\" field of message (replace spaces with [_])"},
    {7, "         Subject:", "        Subject:",
     "Text to use as \"Subject\" of message (replace spaces with [_])"},
    {8, "    File to post:", "   File to post:", "File to post as message"},
    {9, " Type of message:", "Type of message:", "Type of message [Echomail, Netmail, Local]"},
    {10, " Type of MsgBase:", "Type of MsgBase:",
     "Type of message base [JAM, HMB, Squish, *.msg, Ezycom]"},
    {11, "   Extended info:", "  Extended info:",
     "Hudson message board (Format example for base 1: \"001\""},
    {12, "    Private flag:", "   Private flag:", "*OPTIONAL* Private message?"},
    {13, "       Echo flag:", "      Echo flag:", "*OPTIONAL* Echomail message?"},
    {14, "     Delete flag:", "    Delete flag:", "*OPTIONAL* Delete file when posted?"},
    {15, "   Origin adress:", "  Origin adress:", "*OPTIONAL* Origin adress (Your adress)"},
    {16, " Destination adr:", "Destination adr:", "*OPTIONAL* Destination system adress (Netmail)"},
};

// The value area of a window row: a blank and the value, 41 cells from column 29.
std::string ValueArea(const std::string& value) {
  std::string v = " " + value;
  v.resize(41, ' ');
  return v;
}

class PostingTest : public EditorTest {
 protected:
  // From the menu bar into the daily posting window.
  ProbeKeyboard& OpenWindow() { return keys_.Right(2).Enter().Enter(); }
};

TEST_F(PostingTest, MenuOfPostings) {
  WriteConfig(SampleRecord());
  keys_.Right(2).Enter().Snap().Down().Snap().Enter().Snap().Down().Snap().Up().Snap();
  Run();
  const platform::MemoryScreen& s = keys_.snap(0);
  EXPECT_TRUE(TextIs(s, 36, 4, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", Attr(11)));
  EXPECT_TRUE(TextIs(s, 36, 9, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC", Attr(11)));
  EXPECT_TRUE(TextIs(s, 37, 5, " Daily      ", kHighlight));
  EXPECT_TRUE(TextIs(s, 37, 6, " Weekly     ", Attr(8)));
  EXPECT_TRUE(TextIs(s, 37, 7, " Monthly    ", Attr(8)));
  EXPECT_TRUE(TextIs(s, 37, 8, " Additional ", Attr(8)));
  EXPECT_TRUE(HelpIs(s, "Daily postings"));

  const platform::MemoryScreen& weekly = keys_.snap(1);
  EXPECT_TRUE(TextIs(weekly, 37, 5, " Daily      ", Attr(7)));
  EXPECT_TRUE(TextIs(weekly, 37, 6, " Weekly     ", kHighlight));
  // Enter on Weekly does nothing.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(keys_.snap(2).Row(row), weekly.Row(row));
  // Only Daily and Weekly take the cursor: down again and up both come back.
  EXPECT_TRUE(TextIs(keys_.snap(3), 37, 5, " Daily      ", kHighlight));
  EXPECT_TRUE(TextIs(keys_.snap(4), 37, 6, " Weekly     ", kHighlight));
}

TEST_F(PostingTest, FreshFileIsGreyedOutAndHeldOnTheEnabledRow) {
  WriteConfig(SampleRecord());
  OpenWindow().Snap().Down().Snap().Up().Up().Snap().Char('P').Snap();
  Run();
  const platform::MemoryScreen& s = keys_.snap(0);
  EXPECT_TRUE(TextIs(s, 11, 3, "\xC9", Attr(11)));
  EXPECT_TRUE(TextIs(s, 70, 17, "\xBC", Attr(11)));
  EXPECT_TRUE(TextIs(s, 12, 4, " ", Attr(7)));
  EXPECT_TRUE(TextIs(s, 13, 4, "        Enabled:", kHighlight));
  EXPECT_TRUE(TextIs(s, 29, 4, ValueArea("NO"), Attr(3)));
  for (const WindowRow& r : kWindowRows) {
    if (r.row != 4) {
      EXPECT_TRUE(TextIs(s, 12, r.row, r.label, Attr(7)));
    }
  }
  const std::pair<int, const char*> values[] = {
      {5, "KIVO"},     {6, "All"},      {7, "Daily FD statistics"}, {8, "kivo.txt"},
      {9, "Echomail"}, {10, "Hudson"},  {11, ""},                   {12, "NO"},
      {13, "NO"},      {14, "NO"},      {15, ""},                   {16, ""},
  };
  for (const auto& [row, value] : values) {
    EXPECT_TRUE(TextIs(s, 29, row, ValueArea(value), Attr(8))) << row;
  }
  EXPECT_TRUE(HelpIs(s, "Enabel/Disabel this posting"));
  // Neither arrow nor letter moves the cursor off row 4.
  for (size_t i = 1; i < 4; ++i) {
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(keys_.snap(i).Row(row), s.Row(row)) << i;
    EXPECT_EQ(keys_.snap(i).AttrAt(13, 4), kHighlight);
    EXPECT_EQ(keys_.snap(i).AttrAt(13, 5), Attr(7));
  }
  // Nothing was edited, so nothing was built.
  EXPECT_EQ(SavedConfig().Text(stats::kPostCommandLine), "");
}

TEST_F(PostingTest, EnablingColoursTheValuesBuildsTheLineAndFreesTheCursor) {
  WriteConfig(SampleRecord());
  OpenWindow().Enter().Snap();
  for (int i = 0; i < 13; ++i) keys_.Down().Snap();
  keys_.Up().Snap();
  Run();
  const platform::MemoryScreen& s = keys_.snap(0);
  EXPECT_TRUE(TextIs(s, 29, 4, ValueArea("YES"), Attr(3)));
  EXPECT_TRUE(TextIs(s, 29, 5, ValueArea("KIVO"), Attr(3)));
  EXPECT_TRUE(TextIs(s, 29, 16, ValueArea(""), Attr(3)));
  EXPECT_TRUE(TextIs(s, 13, 4, "        Enabled:", kHighlight));  // still on row 4
  // Down walks rows 5 to 16, then wraps to 4; up wraps back to 16.
  for (int i = 1; i <= 13; ++i) {
    const WindowRow& r = kWindowRows[i % 13];
    SCOPED_TRACE("down " + std::to_string(i));
    EXPECT_TRUE(TextIs(keys_.snap(i), 13, r.row, r.highlight, kHighlight));
    EXPECT_TRUE(HelpIs(keys_.snap(i), r.help));
    const WindowRow& before = kWindowRows[(i + 12) % 13];
    EXPECT_TRUE(TextIs(keys_.snap(i), 12, before.row, before.label, Attr(7)));
  }
  EXPECT_TRUE(TextIs(keys_.snap(14), 13, 16, "Destination adr:", kHighlight));
  // Switching on alone already gives a usable command line.
  const stats::ConfigRecord saved = SavedConfig();
  EXPECT_EQ(saved.Text(stats::kEnabled), "YES");
  EXPECT_EQ(saved.Text(stats::kPostCommandLine), kFreshLine);
}

TEST_F(PostingTest, DisablingAgainGreysOutAndHoldsTheCursor) {
  WriteConfig(SampleRecord());
  OpenWindow().Enter().Down().Up().Enter().Snap().Down().Snap();
  Run();
  for (const platform::MemoryScreen& s : keys_.snaps()) {
    EXPECT_TRUE(TextIs(s, 29, 4, ValueArea("NO"), Attr(3)));
    EXPECT_TRUE(TextIs(s, 29, 5, ValueArea("KIVO"), Attr(8)));
    EXPECT_TRUE(TextIs(s, 13, 4, "        Enabled:", kHighlight));
  }
  const stats::ConfigRecord saved = SavedConfig();
  EXPECT_EQ(saved.Text(stats::kEnabled), "NO");
  EXPECT_EQ(saved.Text(stats::kPostCommandLine), kFreshLine);  // rebuilt by each toggle
}

TEST_F(PostingTest, HelpOfExtendedInfoFollowsTheBaseType) {
  struct Case {
    int presses;  // Enter on the base type row
    const char* base_type;
    const char* help;
    const char* area;
  };
  const Case cases[] = {
      {0, "Hudson", "Hudson message board (Format example for base 1: \"001\"", "/AH"},
      {1, "JAM", "Full path and filename of JAM Message base to use (Example: C:\\MSGBASE\\AREATAG",
       "/AJ"},
      {2, "*.msg", "Full path of your message board (Usally the same as your Hudson board)", "/AF"},
      {3, "Squish",
       "Full path and filename of Squish Message base to use (Example: C:\\MSGBASE\\AREA", "/AS"},
      {4, "Easycom",
       "Easycom message board number and path (Format example for base 1: \"0001C:\\MSG\"", "/AE"},
      {5, "Hudson", "Hudson message board (Format example for base 1: \"001\"", "/AH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base_type + std::string(" after ") + std::to_string(c.presses));
    WriteConfig(SampleRecord());
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    keys.Right(2).Enter().Enter().Enter().Down(6).Enter(c.presses).Snap().Down().Snap();
    editor::RunKivocfg(screen, keys);
    EXPECT_TRUE(TextIs(keys.snap(0), 29, 10, ValueArea(c.base_type), Attr(3)));
    EXPECT_TRUE(TextIs(keys.snap(1), 13, 11, "  Extended info:", kHighlight));
    EXPECT_TRUE(HelpIs(keys.snap(1), c.help));
    const std::string line = SavedConfig().Text(stats::kPostCommandLine);
    EXPECT_NE(line.find(std::string(" ") + c.area + " /ZE "), std::string::npos) << line;
  }
}

TEST_F(PostingTest, EveryEditRebuildsTheCommandLine) {
  WriteConfig(SampleRecord());
  OpenWindow().Enter();                             // Enabled: YES
  keys_.Down().Enter().Text("Kivo_Stats").Enter();  // From
  keys_.Down().Enter().Text("All_Sysops").Enter();  // To
  keys_.Down().Enter().Text("Weekly_numbers").Enter();  // Subject
  keys_.Down().Enter().Text("/var/spool/kivo.txt").Enter();  // File to post
  keys_.Down().Enter(2);                            // Type of message: Local
  keys_.Down().Enter();                             // Type of MsgBase: JAM
  keys_.Down().Enter().Text("/var/spool/jam/kivo").Enter();  // Extended info
  keys_.Down().Enter();                             // Private: YES
  keys_.Down().Enter();                             // Echo: YES
  keys_.Down().Enter();                             // Delete: YES
  keys_.Down().Enter().Text("2:201/3").Enter();     // Origin
  keys_.Down().Enter().Text("2:201/0").Enter().Snap();  // Destination
  Run();
  const platform::MemoryScreen& s = keys_.snap(0);
  EXPECT_TRUE(TextIs(s, 29, 9, ValueArea("Local"), Attr(3)));
  EXPECT_TRUE(TextIs(s, 29, 10, ValueArea("JAM"), Attr(3)));
  EXPECT_TRUE(TextIs(s, 29, 16, ValueArea("2:201/0"), Attr(3)));
  const stats::ConfigRecord saved = SavedConfig();
  EXPECT_EQ(saved.Text(stats::kPostCommandLine),
            "/var/spool/kivo.txt /FKivo_Stats /TAll_Sysops /SWeekly_numbers "
            "/AJ/var/spool/jam/kivo /ZL /P /G /E /O2:201/3 /D2:201/0 ");
  EXPECT_EQ(saved.Text(stats::kMessageType), "Local");
  EXPECT_EQ(saved.Text(stats::kBaseType), "JAM");
  EXPECT_EQ(saved.Text(stats::kPrivateFlag), "YES");
}

TEST_F(PostingTest, OnlyAnEditThatProducedAValueRebuildsTheLine) {
  struct Case {
    const char* name;
    int down;            // rows below Enabled
    const char* typed;   // nullptr: Enter alone (a toggle or a cycle)
    const char* line;
  };
  const Case cases[] = {
      {"empty input", 3, "", "as stored"},
      {"subject typed", 3, "Today", "kivo.txt /FKIVO /TAll /SToday /AH /ZE /O /D "},
      {"message type cycled", 5, nullptr,
       "kivo.txt /FKIVO /TAll /SDaily_FD_statistics /AH /ZN /O /D "},
      {"escape, then nothing", 7, "xyz\x1b", "as stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stats::ConfigRecord r = SampleRecord();
    r.SetText(stats::kEnabled, "YES");
    r.SetText(stats::kPostCommandLine, "as stored");
    WriteConfig(r);
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    keys.Right(2).Enter().Enter().Down(c.down).Enter();
    if (c.typed) keys.Text(c.typed).Enter();
    editor::RunKivocfg(screen, keys);
    EXPECT_EQ(SavedConfig().Text(stats::kPostCommandLine), c.line);
  }
}

TEST_F(PostingTest, LongValuesStayInsideTheWindow) {
  stats::ConfigRecord r = SampleRecord();
  r.SetText(stats::kEnabled, "YES");
  r.SetText(stats::kExtendedInfo, std::string(200, 'x'));
  WriteConfig(r);
  OpenWindow().Snap();
  Run();
  EXPECT_TRUE(TextIs(keys_.snap(0), 29, 11, " " + std::string(40, 'x'), Attr(3)));
  EXPECT_TRUE(TextIs(keys_.snap(0), 70, 11, "\xBA", Attr(11)));
  EXPECT_EQ(SavedConfig().Text(stats::kExtendedInfo), std::string(200, 'x'));
}

// A text of n characters that shows where each one stands.
std::string Numbered(size_t n) {
  std::string t;
  for (size_t i = 0; i < n; ++i) t += static_cast<char>('a' + i % 26);
  return t;
}

TEST_F(PostingTest, LongInputsScrollInsideTheirThirtyCells) {
  struct Case {
    const char* name;
    int down;       // rows below Enabled
    size_t taken;   // what the field takes
    stats::TextField field;
  };
  const Case cases[] = {
      {"From", 1, 50, stats::kFromName},         {"To", 2, 50, stats::kToName},
      {"Subject", 3, 100, stats::kSubject},      {"File to post", 4, 255, stats::kFileToPost},
      {"Extended info", 7, 128, stats::kExtendedInfo}, {"Origin adress", 11, 30, stats::kOrigAddress},
      {"Destination adr", 12, 30, stats::kDestAddress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stats::ConfigRecord r = SampleRecord();
    r.SetText(stats::kEnabled, "YES");
    WriteConfig(r);
    const int row = 4 + c.down;
    const std::string typed = Numbered(300);
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    keys.Right(2).Enter().Enter().Down(c.down).Enter().Text(typed.substr(0, 40)).Snap();
    keys.Text(typed.substr(40)).Snap().Extended(71).Snap().Enter().Snap();
    editor::RunKivocfg(screen, keys);
    const std::string stored = typed.substr(0, c.taken);
    EXPECT_EQ(SavedConfig().Text(c.field), stored);
    for (size_t i = 0; i < 3; ++i) {
      // The field stays 30 cells wide in blue on green, in the value area.
      const platform::MemoryScreen& s = keys.snap(i);
      EXPECT_EQ(s.AttrAt(29, row), Attr(3));
      EXPECT_EQ(s.AttrAt(59, row), Attr(1, 2));
      EXPECT_EQ(s.AttrAt(60, row), Attr(3));
      EXPECT_EQ(s.cursor_row(), row);
    }
    // 40 typed: the line has scrolled so that the cursor, behind it, is on the
    // last cell (a 30-character field is full and shows its first 30).
    if (c.taken > 40) {
      EXPECT_EQ(keys.snap(0).TextAt(30, row, 30), typed.substr(11, 29) + " ");
      EXPECT_EQ(keys.snap(0).cursor_column(), 59);
    } else {
      EXPECT_EQ(keys.snap(0).TextAt(30, row, 30), typed.substr(0, 30));
      EXPECT_EQ(keys.snap(0).cursor_column(), 59);
    }
    // Full: the last 30 characters, the cursor on the last one.
    EXPECT_EQ(keys.snap(1).TextAt(30, row, 30), stored.substr(stored.size() - 30));
    EXPECT_EQ(keys.snap(1).cursor_column(), 59);
    // Home: the start of the line again, the cursor on its first cell.
    EXPECT_EQ(keys.snap(2).TextAt(30, row, 30), stored.substr(0, 30));
    EXPECT_EQ(keys.snap(2).cursor_column(), 30);
    // Stored, the value is shown as far as the value area goes.
    EXPECT_TRUE(TextIs(keys.snap(3), 29, row, ValueArea(stored.substr(0, 40)), Attr(3)));
    EXPECT_TRUE(TextIs(keys.snap(3), 70, row, "\xBA", Attr(11)));
  }
}

TEST_F(PostingTest, EscapeGoesBackToTheMenuThenToTheBar) {
  WriteConfig(SampleRecord());
  keys_.Snap();
  OpenWindow().Esc().Snap().Esc().Snap();
  Run();
  const platform::MemoryScreen& menu = keys_.snap(1);
  EXPECT_TRUE(TextIs(menu, 37, 5, " Daily      ", kHighlight));
  EXPECT_TRUE(HelpIs(menu, "Daily postings"));
  EXPECT_TRUE(TextIs(menu, 11, 3, "\xB1", Attr(7)));   // the window is painted over
  EXPECT_TRUE(TextIs(menu, 70, 17, "\xB1", Attr(7)));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(keys_.snap(2).Row(row), keys_.snap(0).Row(row));
}

}  // namespace
}  // namespace editor_test
