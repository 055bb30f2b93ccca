// UTF-8 texts into code page 437: valid sequences converted, everything else
// kept byte by byte, and cuts that never split a character.
#include "platform/utf8_to_cp437.h"
#include "post/utf8_text.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8ToCp437, ConvertsValidSequencesAndKeepsEveryOtherByte) {
  const struct {
    std::string in;
    std::string out;
    size_t unmapped;
  } kCases[] = {
      {"plain ASCII ~\x01\x7f", "plain ASCII ~\x01\x7f", 0},
      {"\xc3\xa9t\xc3\xa9 \xc3\x84", "\x82t\x82 \x8e", 0},                 // e acute, A umlaut
      {"\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90 \xe2\x96\x91", "\xda\xc4\xbf \xb0", 0},  // box, shade
      {"\xe2\x98\xba \xf0\x9f\x98\x80 \xc4\xb4", "? ? ?", 3},  // no code page 437 form
      {"\xc4\xb4", "?", 1},  // a box pair that is valid UTF-8 (J circumflex) is taken as that
      {"\xc4\xb3", "?", 1},
      {"end \xe2\x94", "end \xe2\x94", 0},            // cut off at the end
      {"\xc0\xaf \xe0\x80\xaf", "\xc0\xaf \xe0\x80\xaf", 0},  // overlong
      {"\xed\xa0\x80", "\xed\xa0\x80", 0},            // a surrogate
      {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80", 0},    // above U+10FFFF
      {"\x82t\x82", "\x82t\x82", 0},                  // code page 437 as it is
      {"\xc3\xa9\xa9", "\x82\xa9", 0},                // a stray continuation byte
  };
  for (const auto& c : kCases) {
    size_t unmapped = 0;
    EXPECT_EQ(platform::Utf8ToCp437(c.in, &unmapped), c.out) << c.in;
    EXPECT_EQ(unmapped, c.unmapped) << c.in;
  }
}

TEST(Utf8Text, CharsetNamesAndCuts) {
  post::TextCharset cs;
  for (const char* n : {"utf-8", "UTF-8", "Utf8", "cp437", "IBM437", "437"}) {
    EXPECT_TRUE(post::ParseCharsetName(n, &cs)) << n;
  }
  for (const char* n : {"", "utf-16", "latin-1", "cp 437", "utf_8"}) {
    EXPECT_FALSE(post::ParseCharsetName(n, &cs)) << n;
  }
  EXPECT_EQ(post::CutAtCharacter("ab\xc3\xa9", 3), "ab");
  EXPECT_EQ(post::CutAtCharacter("ab\xc3\xa9", 4), "ab\xc3\xa9");
  EXPECT_EQ(post::CutAtCharacter("\xf0\x9f\x98\x80x", 3), "");
  EXPECT_EQ(post::CutAtCharacter("a\xe2\x94", 2), "a\xe2");  // a broken sequence is bytes
}

}  // namespace
