/*
 * Exercises the in-memory screen, whose cells hold a character and an attribute, and the scripted
 * keyboard, which hands out queued keys.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryScreen, WritesLandAtColumnAndRowFromOneAndAreClipped) {
  platform::MemoryScreen s;
  uint8_t attr = platform::MakeAttr(14, 1);
  // Columns 78 to 80 take "abc"; "def" falls past the edge and is dropped.
  s.PutText(78, 25, "abcdef", attr);
  EXPECT_EQ(s.TextAt(78, 25, 3), "abc");
  EXPECT_EQ(s.AttrAt(79, 25), attr);
  EXPECT_EQ(s.AttrAt(1, 1), platform::MakeAttr(7, 0));
  s.PutChar(0, 1, 'x', attr);
  s.PutChar(81, 1, 'x', attr);
  s.PutChar(1, 26, 'x', attr);
  EXPECT_EQ(s.Row(1), std::string(80, ' '));
  s.Clear(platform::MakeAttr(0, 3));
  EXPECT_EQ(s.TextAt(78, 25, 3), "   ");
  // The background sits in the high four bits: 3 * 16 + 0 = 0x30.
  EXPECT_EQ(s.AttrAt(80, 25), 0x30);
}

TEST(ScriptedKeyboard, GivesKeysInOrderThenReportsTheEnd) {
  platform::ScriptedKeyboard k;
  k.PushText("y");
  k.PushExtended(platform::kScanDown);
  k.PushChar(platform::kKeyEnter);
  bool ok = false;
  platform::Key a = k.ReadKey(&ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(a.ch, 'y');
  platform::Key b = k.ReadKey(&ok);
  EXPECT_EQ(b.ch, 0);
  EXPECT_EQ(b.scan, platform::kScanDown);
  EXPECT_EQ(k.ReadKey(&ok).ch, platform::kKeyEnter);
  // Three keys were queued, so this fourth read must clear ok.
  k.ReadKey(&ok);
  EXPECT_FALSE(ok);
}

}  // namespace
