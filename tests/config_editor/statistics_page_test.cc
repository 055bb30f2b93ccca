// Page 4: the weekly and monthly totals as kivo last wrote their texts.
#include <string>

#include <gtest/gtest.h>

#include "tests/config_editor/editor_harness.h"

namespace editor_test {
namespace {

const char* const kLabels[10] = {
    " Inbound Calls: ", "Outbound Calls: ", " Human Callers: ", "      Files In: ",
    "     Files Out: ", " Good Connects: ", "  Bad Connects: ", "      Requests: ",
    "      Bytes In: ", "     Bytes Out: ",
};

using StatisticsPageTest = EditorTest;

TEST_F(StatisticsPageTest, FreshFileShowsTheLabelsWithEmptyValues) {
  WriteConfig(SampleRecord());
  keys_.Right(3).Enter().Snap();
  Run();
  const platform::MemoryScreen& s = keys_.snap(0);
  EXPECT_TRUE(TextIs(s, 5, 4, "\xC9", Attr(11)));
  EXPECT_TRUE(TextIs(s, 75, 16, "\xBC", Attr(11)));
  EXPECT_TRUE(TextIs(s, 6, 4, " This Week: ", Attr(15, 1)));
  EXPECT_TRUE(TextIs(s, 40, 4, " This Month: ", Attr(15, 1)));
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(kLabels[k]);
    EXPECT_TRUE(TextIs(s, 7, 5 + k, kLabels[k], Attr(11)));
    EXPECT_TRUE(TextIs(s, 40, 5 + k, kLabels[k], Attr(11)));
    // The inside is blanked: nothing behind the labels.
    EXPECT_EQ(s.TextAt(23, 5 + k, 17), std::string(17, ' '));
    EXPECT_EQ(s.TextAt(56, 5 + k, 19), std::string(19, ' '));
  }
  EXPECT_EQ(s.TextAt(6, 15, 69), std::string(69, ' '));
  EXPECT_TRUE(HelpIs(s, ""));
}

TEST_F(StatisticsPageTest, CounterTextsStandInRedBehindTheirLabels) {
  stats::ConfigRecord r = SampleRecord();
  for (int k = 0; k < 20; ++k) r.SetCounterTextAt(k, std::to_string(k * 111 - 500));
  r.SetCounterTextAt(19, std::string(100, '9'));  // longer than the box is wide
  WriteConfig(r);
  keys_.Right(3).Enter().Snap().Char('x').Snap().Esc().Snap();
  Run();
  const platform::MemoryScreen& s = keys_.snap(0);
  for (int k = 0; k < 10; ++k) {
    const std::string week = std::to_string(k * 111 - 500);
    EXPECT_TRUE(TextIs(s, 23, 5 + k, week, Attr(4))) << k;
    if (k < 9) {
      const std::string month = std::to_string((10 + k) * 111 - 500);
      EXPECT_TRUE(TextIs(s, 56, 5 + k, month, Attr(4))) << k;
    }
  }
  EXPECT_TRUE(TextIs(s, 56, 14, std::string(19, '9'), Attr(4)));
  EXPECT_TRUE(TextIs(s, 75, 14, "\xBA", Attr(11)));
  // Any other key draws the page again; Escape goes back to the menu bar.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(keys_.snap(1).Row(row), s.Row(row));
  EXPECT_TRUE(TextIs(keys_.snap(2), 5, 4, "\xB1", Attr(7)));
  EXPECT_TRUE(TextIs(keys_.snap(2), 23, 5, "\xB1\xB1", Attr(7)));
  // Read only: the counters and their texts go back as they came.
  EXPECT_TRUE(SavedConfig() == r);
}

}  // namespace
}  // namespace editor_test
