// UTF-8 to code page 437 through iconv, and what counts as UTF-8 to convert.
#include <gtest/gtest.h>

#include "platform/utf8_to_cp437.h"

namespace {

TEST(Utf8ToCp437Test, WhatIsMultiByteUtf8) {
  EXPECT_TRUE(platform::IsMultiByteUtf8("K\xC3\xB6ln"));
  EXPECT_TRUE(platform::IsMultiByteUtf8("\xF0\x9F\x98\x80"));  // four bytes
  EXPECT_FALSE(platform::IsMultiByteUtf8("plain ASCII"));
  EXPECT_FALSE(platform::IsMultiByteUtf8("K\x94ln"));            // code page 437
  EXPECT_FALSE(platform::IsMultiByteUtf8("\xC0\xAF"));           // overlong "/"
  EXPECT_FALSE(platform::IsMultiByteUtf8("\xED\xA0\x80"));       // a surrogate
  EXPECT_FALSE(platform::IsMultiByteUtf8("\xC3"));               // cut short
}

TEST(Utf8ToCp437Test, CharactersWithoutAByteBecomeOneQuestionMark) {
  EXPECT_EQ(platform::Utf8ToCp437("K\xC3\xB6ln \xC3\x91o\xC3\xB1o"), "K\x94ln \xA5o\xA4o");
  EXPECT_EQ(platform::Utf8ToCp437("\xE2\x95\x90\xE2\x96\x92"), "\xCD\xB1");  // box and shade
  EXPECT_EQ(platform::Utf8ToCp437("\xE2\x82\xAC \xF0\x9F\x98\x80 \xD0\x96"), "? ? ?");
}

}  // namespace
