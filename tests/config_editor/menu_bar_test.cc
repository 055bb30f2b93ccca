// The frame and the menu bar: what stands on rows 1, 2, 3 to 23, 24 and 25, and
// which page each key on the menu bar selects.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/config_editor/editor_harness.h"

namespace editor_test {
namespace {

const std::string kMenuBar =
    "     Files & Paths     Site info     Posting     Statistics     Misc Options    ";

struct Entry {
  const char* text;
  int column;
};
const Entry kEntries[5] = {{" Files & Paths ", 5},
                           {" Site info ", 23},
                           {" Posting ", 37},
                           {" Statistics ", 49},
                           {" Misc Options ", 64}};

// Row 1 with page selected: the bar's text, the selected entry in blue on
// light grey and every other cell light grey on black.
void ExpectMenuBar(const platform::MemoryScreen& s, int page) {
  ASSERT_EQ(kMenuBar.size(), 80u);
  EXPECT_EQ(s.Row(1), kMenuBar);
  const Entry& e = kEntries[page - 1];
  const int end = e.column + static_cast<int>(std::string(e.text).size());
  for (int c = 1; c <= 80; ++c) {
    const uint8_t want = (c >= e.column && c < end) ? Attr(1, 7) : Attr(7);
    EXPECT_EQ(s.AttrAt(c, 1), want) << "page " << page << " column " << c;
  }
}

using MenuBarTest = EditorTest;

TEST_F(MenuBarTest, KeysSelectPagesAndWrapAtBothEnds) {
  struct Case {
    std::vector<platform::Key> keys;
    int page;
  };
  const platform::Key right{0, platform::kScanRight}, left{0, platform::kScanLeft};
  const std::vector<Case> cases = {
      {{}, 1},
      {{right}, 2},
      {{right, right}, 3},
      {{right, right, right}, 4},
      {{right, right, right, right}, 5},
      {{right, right, right, right, right}, 1},
      {{left}, 5},
      {{left, left}, 4},
      {{right, left}, 1},
      {{platform::Key{'M', 0}}, 2},  // the capital letters act as the arrows
      {{platform::Key{'K', 0}}, 5},
      // Other keys do nothing on the menu bar.
      {{right, platform::Key{0, platform::kScanDown}, platform::Key{'x', 0},
        platform::Key{'H', 0}, platform::Key{'m', 0}},
       2},
  };
  WriteConfig(SampleRecord());
  // Each case in a run of its own.
  for (size_t i = 0; i < cases.size(); ++i) {
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    for (const platform::Key& k : cases[i].keys) {
      if (k.ch) {
        keys.Char(k.ch);
      } else {
        keys.Extended(k.scan);
      }
    }
    keys.Snap();
    editor::RunKivocfg(screen, keys);
    SCOPED_TRACE("case " + std::to_string(i));
    ExpectMenuBar(keys.snap(0), cases[i].page);
  }
}

TEST_F(MenuBarTest, FrameRulesBackgroundBannerAndHelpLine) {
  for (int color : {7, 4, 1}) {
    stats::ConfigRecord r = SampleRecord();
    r.set_colorNumber(static_cast<int16_t>(color));
    WriteConfig(r);
    platform::MemoryScreen screen;
    ProbeKeyboard keys(screen);
    keys.Snap();
    editor::RunKivocfg(screen, keys);
    const platform::MemoryScreen& s = keys.snap(0);
    SCOPED_TRACE("colour " + std::to_string(color));
    for (int c = 1; c <= 80; ++c) {
      EXPECT_EQ(s.CharAt(c, 2), 0xCD);
      EXPECT_EQ(s.AttrAt(c, 2), Attr(1));
      EXPECT_EQ(s.CharAt(c, 24), 0xC4);
      EXPECT_EQ(s.AttrAt(c, 24), Attr(1));
    }
    // The shade pattern in the stored colour everywhere the banner is not.
    int pattern = 0;
    for (int row = 3; row <= 23; ++row) {
      for (int c = 1; c <= 80; ++c) {
        EXPECT_EQ(s.AttrAt(c, row), Attr(color)) << c << "," << row;
        if (s.CharAt(c, row) == 0xB1) ++pattern;
      }
      if (row < 19 || row > 21) {
        EXPECT_EQ(s.Row(row), std::string(80, '\xB1')) << row;
      }
    }
    EXPECT_GT(pattern, 21 * 80 - 3 * 70);
    EXPECT_NE(s.Row(19).find("kivocfg"), std::string::npos);
    EXPECT_TRUE(HelpIs(s, ""));
    EXPECT_FALSE(s.cursor_visible());
  }
}

TEST_F(MenuBarTest, EachPageClosesBackToTheFrame) {
  WriteConfig(SampleRecord());
  keys_.Snap();
  for (int page = 1; page <= 5; ++page) {
    keys_.Enter().Esc().Snap().Right();
  }
  Run();
  ASSERT_EQ(keys_.snaps().size(), 6u);
  for (int page = 1; page <= 5; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const platform::MemoryScreen& s = keys_.snap(page);
    ExpectMenuBar(s, page);
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(s.Row(row), keys_.snap(0).Row(row)) << row;
  }
}

}  // namespace
}  // namespace editor_test
