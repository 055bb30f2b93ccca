/*
 * Checks the CP437 to Unicode conversion in three forms: single bytes to UTF-8, whole text to
 * UTF-8, and bytes to code points.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, BoxShadeAndLetterBytesBecomeTheirUnicodeForms) {
  struct Case { unsigned char byte; const char* utf8; } cases[] = {
      {'A', "A"},          {0xB0, "\u2591"}, {0xB1, "\u2592"}, {0xB2, "\u2593"},
      {0xC9, "\u2554"},    {0xCD, "\u2550"}, {0xBB, "\u2557"}, {0xBA, "\u2551"},
      {0xDA, "\u250C"},    {0xC4, "\u2500"}, {0xDB, "\u2588"}, {0x84, "\u00E4"},
      {0x94, "\u00F6"},    {0x86, "\u00E5"}, {0x8E, "\u00C4"}, {0x99, "\u00D6"},
      {0x8F, "\u00C5"},    {0xE1, "\u00DF"}, {0xFF, "\u00A0"}, {0x01, "\u263A"},
      {0x7F, "\u2302"},    {0x00, " "},
  };
  for (const Case& c : cases) EXPECT_STREQ(platform::Cp437ToUtf8(c.byte), c.utf8) << int(c.byte);
}

TEST(Cp437, TextKeepsLineControlsAndTranslatesTheRest) {
  // CR, LF and tab must come through as controls, although CP437 has glyphs for those bytes too.
  std::string text = "R\x84ksm\x94rg\xC4s\r\n\t\xB0";
  EXPECT_EQ(platform::Cp437TextToUtf8(text), "R\u00E4ksm\u00F6rg\u2500s\r\n\t\u2591");
}

TEST(Cp437, EveryByteHasAGlyph) {
  for (int i = 0; i < 256; ++i) {
    // Byte 0 is included: it too must give a nonzero code point, in line with the blank expected
    // for it above.
    EXPECT_NE(platform::Cp437ToCodePoint(static_cast<unsigned char>(i)), 0u) << i;
  }
}

}  // namespace
