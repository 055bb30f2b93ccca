// Pages 1, 2 and 5: boxes, labels in their colours, values, the highlighted
// label of the current row, the rows the cursor visits, text input, toggles and
// the colour cycle.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/config_editor/editor_harness.h"

namespace editor_test {
namespace {

// Each test saves a record as kivo.cfg in a fresh current directory, queues a complete key script,
// and only then starts the editor, which plays that script in one go. Snap steps placed among the
// keys copy the screen at those moments, so the checks after the run address the copies by the
// order in which they were queued. When the script ends the editor leaves as on Escape and saves,
// which is why the stored record can be read back straight after the run. Tests that loop over
// cases build their own screen and keyboard, since keys and copies would otherwise pile up in the
// fixture's.
constexpr uint8_t kHighlight = 0x71;  // blue on light grey

// The bytes are the double-line box characters of code page 437. Corners and sides are checked for
// character and colour 11, the horizontal runs for the character alone. All four coordinates lie
// on the frame itself: with left 3 and right 53 the runs cover columns 4 to 52.
void ExpectBox(const platform::MemoryScreen& s, int left, int top, int right, int bottom) {
  const uint8_t a = Attr(11);
  EXPECT_TRUE(TextIs(s, left, top, "\xC9", a));
  EXPECT_TRUE(TextIs(s, right, top, "\xBB", a));
  EXPECT_TRUE(TextIs(s, left, bottom, "\xC8", a));
  EXPECT_TRUE(TextIs(s, right, bottom, "\xBC", a));
  for (int c = left + 1; c < right; ++c) {
    EXPECT_EQ(s.CharAt(c, top), 0xCD);
    EXPECT_EQ(s.CharAt(c, bottom), 0xCD);
  }
  for (int r = top + 1; r < bottom; ++r) {
    EXPECT_TRUE(TextIs(s, left, r, "\xBA", a));
    EXPECT_TRUE(TextIs(s, right, r, "\xBA", a));
  }
}

// Only the log name is set here, so the expected value on row 6 comes from this line and the other
// values from SampleRecord.
stats::ConfigRecord FilesRecord() {
  stats::ConfigRecord r = SampleRecord();
  r.SetText(stats::kLogFileName, "/var/log/kivo.log");
  return r;
}

using FilesPageTest = EditorTest;

// Page 1 is already chosen when the editor starts, so a single Enter opens it.
TEST_F(FilesPageTest, LabelsValuesAndColours) {
  WriteConfig(FilesRecord());
  keys_.Enter().Snap();
  Run();
  const platform::MemoryScreen& s = keys_.snap(0);
  ExpectBox(s, 3, 4, 53, 13);
  struct Row {
    int row;
    const char* label;
    int color;
    const char* value;
  };
  // Row 5 is left out because the cursor starts there and changes its label. The rows not in use
  // have a label in colour 8 but still show their stored value in the normal value colour.
  const Row rows[] = {
      {6, "   Logfile to use:", 7, "/var/log/kivo.log"},
      {7, "         CTL file:", 6, "kivo.ctl"},
      {8, "        Not in use", 8, "weekly.ctl"},
      {9, "        Not in use", 8, "monthly.ctl"},
      {10, "         OUT file:", 5, "kivo.txt"},
      {11, "        Not in use", 8, "weekly.txt"},
      {12, "        Not in use", 8, "monthly.txt"},
  };
  for (const Row& r : rows) {
    EXPECT_TRUE(TextIs(s, 4, r.row, r.label, Attr(r.color)));
    std::string value = std::string(" ") + r.value;
    // One leading blank plus 30 cells of value. Padding to 31 makes the check cover columns 22 to
    // 52, right up to the frame at 53, so leftovers behind a short value would be noticed.
    value.resize(31, ' ');
    EXPECT_TRUE(TextIs(s, 22, r.row, value, Attr(3)));
  }
  // The cursor starts on row 5: its label highlighted, its help on row 25.
  EXPECT_TRUE(TextIs(s, 4, 5, " ", Attr(7)));
  // The highlight starts one column in: the 18-cell label area is columns 4 to 21, and the bar
  // takes 5 to 21.
  EXPECT_TRUE(TextIs(s, 5, 5, "   FD system dir:", kHighlight));
  EXPECT_TRUE(TextIs(s, 22, 5, " /var/lib/fd", Attr(3)));
  EXPECT_TRUE(HelpIs(s, "Enter the full path to your FrontDoor system path"));
}

TEST_F(FilesPageTest, CursorVisitsTheFourEditableRowsAndWraps) {
  WriteConfig(FilesRecord());
  struct Step {
    bool down;
    int row;
    const char* highlight;
    const char* help;
  };
  // Starting from row 5, three steps down reach 6, 7 and 10, passing over 8 and 9; the fourth
  // wraps to 5 without stopping on 11 or 12, and going up from 5 lands on 10. The highlighted text
  // may differ from the plain label: row 7 reads "CTL file:" until the cursor stands on it, then
  // "Daily CTL file:".
  const Step steps[] = {
      {true, 6, "  Logfile to use:", "Enter the full path and filename of logfile to use"},
      {true, 7, "  Daily CTL file:", "Enter the full path and filename of CTL file"},
      {true, 10, "  Daily OUT file:", "Enter the full path and filename of output file"},
      {true, 5, "   FD system dir:", "Enter the full path to your FrontDoor system path"},
      {false, 10, "  Daily OUT file:", "Enter the full path and filename of output file"},
      {false, 7, "  Daily CTL file:", "Enter the full path and filename of CTL file"},
  };
  // The opened page is not copied before the first move, so copy i is the screen after step i.
  keys_.Enter();
  for (const Step& st : steps) {
    if (st.down) {
      keys_.Down();
    } else {
      keys_.Up();
    }
    keys_.Snap();
  }
  Run();
  const int highlightable[] = {5, 6, 7, 10};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const platform::MemoryScreen& s = keys_.snap(i);
    EXPECT_TRUE(TextIs(s, 5, steps[i].row, steps[i].highlight, kHighlight));
    EXPECT_TRUE(HelpIs(s, steps[i].help));
    // Exactly one row carries the highlight.
    for (int row : highlightable) {
      // Column 10 lies inside the bar of all four rows, so its attribute alone tells whether a row
      // is highlighted. Comparing the two conditions fails both for a missing highlight and for
      // one left behind.
      EXPECT_EQ(s.AttrAt(10, row) == kHighlight, row == steps[i].row) << row;
    }
  }
  // A row the cursor left shows its plain label again in its own colour.
  EXPECT_TRUE(TextIs(keys_.snap(3), 4, 7, "         CTL file:", Attr(6)));
  // Copy 3 is taken after the wrap to row 5, when rows 7 and 10 have both been visited and left.
  EXPECT_TRUE(TextIs(keys_.snap(3), 4, 10, "         OUT file:", Attr(5)));
}

using SitePageTest = EditorTest;

TEST_F(SitePageTest, RowsWrapAndLabelsStandWhereTheyBelong) {
  WriteConfig(SampleRecord());
  // The five copies show the cursor on rows 5, 6, 7, 5 and 7: the third Down wraps to the top and
  // the Up after it wraps back to the bottom.
  keys_.Right().Enter().Snap().Down().Snap().Down().Snap().Down().Snap().Up().Snap();
  Run();
  const platform::MemoryScreen& s = keys_.snap(0);
  ExpectBox(s, 10, 4, 60, 8);
  EXPECT_TRUE(TextIs(s, 11, 5, " ", Attr(7)));
  EXPECT_TRUE(TextIs(s, 12, 5, "      Systemname:", kHighlight));
  EXPECT_TRUE(TextIs(s, 11, 6, "         Location:", Attr(7)));
  EXPECT_TRUE(TextIs(s, 11, 7, "        Your name:", Attr(7)));
  EXPECT_TRUE(TextIs(s, 29, 5, " Northern Lights BBS", Attr(3)));
  EXPECT_TRUE(TextIs(s, 29, 6, " Kiruna", Attr(3)));
  EXPECT_TRUE(TextIs(s, 29, 7, " Sam Sysop", Attr(3)));
  EXPECT_TRUE(HelpIs(s, "Enter the BBS or System name to use for @SYSTEM@ macro"));

  EXPECT_TRUE(TextIs(keys_.snap(1), 12, 6, "        Location:", kHighlight));
  EXPECT_TRUE(HelpIs(keys_.snap(1), "Enter the Location to replace the @LOCATION@ macro"));
  EXPECT_TRUE(TextIs(keys_.snap(2), 12, 7, "       Your name:", kHighlight));
  EXPECT_TRUE(
      HelpIs(keys_.snap(2), "Your name or any other name that will replace the @SYSOP@ macro"));
  EXPECT_TRUE(TextIs(keys_.snap(3), 12, 5, "      Systemname:", kHighlight));  // wrapped
  EXPECT_TRUE(TextIs(keys_.snap(4), 12, 7, "       Your name:", kHighlight));  // and back
}

using TextInputTest = EditorTest;

TEST_F(TextInputTest, FieldOpensInBlueOnGreenAndTheValueIsReplaced) {
  WriteConfig(SampleRecord());
  // The first Enter opens the page, the second opens the field on the current row, and the one
  // after the text closes it again.
  keys_.Right().Enter().Enter().Snap().Text("Aurora").Snap().Enter().Snap();
  const editor::RunOutcome o = Run();
  EXPECT_EQ(o.exit_code, 0);
  // The field opens blank although a name is stored: the old value is not offered for editing. It
  // takes 30 cells from column 30, one to the right of where the value with its leading blank is
  // drawn.
  EXPECT_TRUE(TextIs(keys_.snap(0), 30, 5, std::string(30, ' '), Attr(1, 2)));
  EXPECT_TRUE(keys_.snap(0).cursor_visible());
  EXPECT_EQ(keys_.snap(0).cursor_column(), 30);
  EXPECT_EQ(keys_.snap(0).cursor_row(), 5);
  EXPECT_TRUE(TextIs(keys_.snap(1), 30, 5, "Aurora" + std::string(24, ' '), Attr(1, 2)));
  // Six characters typed from column 30 put the cursor on 36.
  EXPECT_EQ(keys_.snap(1).cursor_column(), 36);
  std::string shown = " Aurora";
  shown.resize(31, ' ');
  EXPECT_TRUE(TextIs(keys_.snap(2), 29, 5, shown, Attr(3)));
  EXPECT_TRUE(TextIs(keys_.snap(2), 12, 5, "      Systemname:", kHighlight));
  EXPECT_FALSE(keys_.snap(2).cursor_visible());
  EXPECT_EQ(SavedConfig().Text(stats::kSystemName), "Aurora");
}

// Each case types its keys between the Enter that opens the Systemname field and the Enter that
// closes it. A line that is empty on closing leaves the stored value alone, so a field cannot be
// blanked this way.
TEST_F(TextInputTest, LineEditing) {
  struct Case {
    const char* name;
    std::vector<platform::Key> keys;  // typed after Enter opened the field
    std::string stored;
  };
  // A key with a nonzero ch is a character; an extended key has ch 0 and its code in scan. The
  // cast keeps bytes above 127, such as 0x8E, in range where char is signed.
  auto text = [](std::string_view t) {
    std::vector<platform::Key> k;
    for (char c : t) k.push_back(platform::Key{static_cast<uint8_t>(c), 0});
    return k;
  };
  auto join = [](std::vector<platform::Key> a, const std::vector<platform::Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Codes 8 and 127 both act as backspace, while the Delete key arrives as an extended key and
  // removes the character under the cursor.
  const platform::Key bs{8, 0}, del{127, 0}, esc{27, 0}, up{0, platform::kScanUp};
  const platform::Key left{0, platform::kScanLeft}, right{0, platform::kScanRight};
  const platform::Key home{0, 71}, end{0, 79}, del_key{0, 83};
  // With "Noxrth" typed, the cursor is behind the h. Three lefts put it on the r, so backspace
  // removes the x; four put it on the x, so Delete does. In the "right stops" case four rights
  // after Home move only three places in "Nor", so the t is appended, and End brings the cursor
  // back behind it for the h.
  const std::vector<Case> cases = {
      {"empty input keeps the value", {}, "Northern Lights BBS"},
      {"taken back to empty keeps it", join(text("abc"), {bs, bs, del}), "Northern Lights BBS"},
      {"backspace takes back one", join(text("Abcx"), join({bs}, text("d"))), "Abcd"},
      {"escape starts the line again", join(text("wrong"), join({esc}, text("Right"))), "Right"},
      {"letters of the arrows are letters here", text("HPKM"), "HPKM"},
      {"extended keys are not taken", join(text("A"), join({up}, text("B"))), "AB"},
      {"31 characters are cut to 30", text("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"),
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
      {"code page bytes above 127", text("\x8E\x99 BBS"), "\x8E\x99 BBS"},
      {"home, then typing goes in front", join(text("orth"), join({home}, text("N"))), "North"},
      {"left and backspace in the middle", join(text("Noxrth"), {left, left, left, bs}), "North"},
      {"delete takes the one under the cursor", join(text("Noxrth"), {left, left, left, left, del_key}),
       "North"},
      {"right stops at the end, end goes there",
       join(text("Nor"), join({home, right, right, right, right}, join(text("t"), join({home, end}, text("h"))))),
       "North"},
      {"delete at the end takes nothing", join(text("North"), {del_key}), "North"},
      {"a full line takes nothing in the middle either",
       join(text("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), join({home}, text("x"))),
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, because the run before it has saved its own name into the file.
    WriteConfig(SampleRecord());
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    keys.Right().Enter().Enter();
    for (const platform::Key& k : c.keys) {
      if (k.ch) {
        keys.Char(k.ch);
      } else {
        keys.Extended(k.scan);
      }
    }
    keys.Snap().Enter().Snap();
    EXPECT_EQ(editor::RunKivocfg(screen, keys).exit_code, 0);
    const stats::ConfigRecord saved = SavedConfig();
    EXPECT_EQ(saved.Text(stats::kSystemName), c.stored);
    // The field never grows past its 30 cells; the value is shown as stored.
    EXPECT_EQ(keys.snap(0).AttrAt(60, 5), Attr(11));
    // The field is columns 30 to 59, so column 60 is the frame. A 31st cell painted by the field
    // would overwrite this character or its colour.
    EXPECT_EQ(keys.snap(0).CharAt(60, 5), 0xBA);
    EXPECT_EQ(keys.snap(1).TextAt(30, 5, static_cast<int>(c.stored.size())), c.stored);
    // Nothing else of the record changed.
    stats::ConfigRecord expected = SampleRecord();
    // The expected record is the sample with this one field replaced, so comparing whole records
    // also catches changes to fields the page does not show.
    expected.SetText(stats::kSystemName, c.stored);
    EXPECT_TRUE(saved == expected);
  }
}

using MiscPageTest = EditorTest;

TEST_F(MiscPageTest, LabelsAndValues) {
  WriteConfig(SampleRecord());
  // Left from the first menu entry wraps to the last one, which is this page.
  keys_.Left().Enter().Snap();
  Run();
  const platform::MemoryScreen& s = keys_.snap(0);
  ExpectBox(s, 40, 4, 75, 9);
  // Here the bar begins at the label's first column, 41, unlike the pages where it starts one
  // column in.
  EXPECT_TRUE(TextIs(s, 41, 5, "   Sound on error:", kHighlight));
  EXPECT_TRUE(TextIs(s, 41, 6, "       BBS System:", Attr(7)));
  EXPECT_TRUE(TextIs(s, 41, 7, "         Language:", Attr(7)));
  EXPECT_TRUE(TextIs(s, 41, 8, "            Color:", Attr(7)));
  EXPECT_TRUE(TextIs(s, 59, 5, " YES            ", Attr(3)));
  EXPECT_TRUE(TextIs(s, 59, 6, " NONE           ", Attr(3)));
  EXPECT_TRUE(TextIs(s, 59, 7, " ENGLISH        ", Attr(3)));
  EXPECT_TRUE(TextIs(s, 59, 8, " WHITE          ", Attr(3)));  // the name of colour 7
  EXPECT_TRUE(HelpIs(s, "YES=Beep when error, NO=Silent run"));
}

TEST_F(MiscPageTest, TogglesAndTheirHelp) {
  struct Case {
    int down;  // rows below Sound on error
    stats::TextField field;
    const char* start;
    const char* first;
    const char* second;
    const char* help;
  };
  // An Enter turns exactly the first choice into the second, and other stored text into the first.
  // Case counts: "YES" becomes "NO", but "yes" becomes "YES", and "Swedish" becomes "ENGLISH".
  const Case cases[] = {
      {0, stats::kSoundOnError, "YES", "NO", "YES", "YES=Beep when error, NO=Silent run"},
      {0, stats::kSoundOnError, "yes", "YES", "NO", "YES=Beep when error, NO=Silent run"},
      {1, stats::kBbsSystem, "NONE", "RA", "NONE", "Reserved for future plans. Not in use."},
      {1, stats::kBbsSystem, "", "NONE", "RA", "Reserved for future plans. Not in use."},
      {2, stats::kLanguage, "ENGLISH", "SWEDISH", "ENGLISH", "Language to use for weekdays"},
      {2, stats::kLanguage, "Swedish", "ENGLISH", "SWEDISH", "Language to use for weekdays"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.help + std::string(" from \"") + c.start + "\"");
    stats::ConfigRecord r = SampleRecord();
    // Put straight into the record, since the editor itself would not produce values such as "yes"
    // or an empty text here.
    r.SetText(c.field, c.start);
    WriteConfig(r);
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    keys.Left().Enter().Down(c.down).Snap().Enter().Snap().Enter().Snap();
    editor::RunKivocfg(screen, keys);
    const int row = 5 + c.down;
    EXPECT_TRUE(HelpIs(keys.snap(0), c.help));
    // Padding to 8 cells proves that the longer value was wiped: after "YES" turns to "NO", a
    // leftover S would fail.
    EXPECT_EQ(keys.snap(1).TextAt(60, row, 8), (c.first + std::string(8, ' ')).substr(0, 8));
    EXPECT_EQ(keys.snap(2).TextAt(60, row, 8), (c.second + std::string(8, ' ')).substr(0, 8));
    EXPECT_EQ(SavedConfig().Text(c.field), c.second);
  }
}

TEST_F(MiscPageTest, ColourCycleRepaintsTheBackgroundAtOnce) {
  WriteConfig(SampleRecord());
  // Up from the first row wraps to the Color row. This copy precedes any change, so it shows the
  // stored colour 7.
  keys_.Left().Enter().Up().Snap();
  for (int i = 0; i < 3; ++i) keys_.Enter().Snap();
  keys_.Enter();  // to red once more, and left so
  Run();
  struct Expect {
    int color;
    const char* name;
  };
  // The cycle is 7, 4, 1 and back to 7. Three Enters complete it, and the uncopied fourth leads to
  // 4, the colour expected in the file.
  const Expect expects[] = {{7, "WHITE"}, {4, "RED"}, {1, "BLUE"}, {7, "WHITE"}};
  for (size_t i = 0; i < std::size(expects); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const platform::MemoryScreen& s = keys_.snap(i);
    const uint8_t bg = Attr(expects[i].color);
    EXPECT_TRUE(TextIs(s, 1, 3, "\xB1\xB1\xB1", bg));
    EXPECT_TRUE(TextIs(s, 78, 23, "\xB1\xB1\xB1", bg));
    EXPECT_TRUE(TextIs(s, 1, 9, "\xB1", bg));    // beside the page's box
    EXPECT_EQ(s.AttrAt(40, 19), bg);             // the banner goes with it
    EXPECT_TRUE(TextIs(s, 1, 2, "\xCD", Attr(1)));  // the rules stay blue
    EXPECT_TRUE(TextIs(s, 41, 8, "            Color:", kHighlight));
    std::string value = std::string(" ") + expects[i].name;
    value.resize(16, ' ');
    EXPECT_TRUE(TextIs(s, 59, 8, value, Attr(3)));
    EXPECT_TRUE(HelpIs(s, "Change background color"));
    ExpectBox(s, 40, 4, 75, 9);
  }
  const stats::ConfigRecord saved = SavedConfig();
  // The number and the name are stored separately and must change together.
  EXPECT_EQ(saved.colorNumber(), 4);
  EXPECT_EQ(saved.Text(stats::kColorName), "RED");
}

TEST_F(MiscPageTest, AColourNumberOfNoNameShowsItsNumberAndCyclesToWhite) {
  stats::ConfigRecord r = SampleRecord();
  // Only the number is changed, not the stored colour name, so the "2" on the screen has to come
  // from the number. It still serves as the background colour, and since it is not part of the
  // cycle the first Enter goes to 7.
  r.set_colorNumber(2);
  WriteConfig(r);
  keys_.Left().Enter().Up().Snap().Enter().Snap();
  Run();
  EXPECT_TRUE(TextIs(keys_.snap(0), 59, 8, " 2              ", Attr(3)));
  EXPECT_EQ(keys_.snap(0).AttrAt(1, 3), Attr(2));
  EXPECT_TRUE(TextIs(keys_.snap(1), 59, 8, " WHITE          ", Attr(3)));
  EXPECT_EQ(keys_.snap(1).AttrAt(1, 3), Attr(7));
  EXPECT_EQ(SavedConfig().colorNumber(), 7);
}

}  // namespace
}  // namespace editor_test
