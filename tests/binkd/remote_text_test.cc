// The remote's name and location as they reach lastcall.fd: escapes decoded,
// UTF-8 made code page 437, controls and a leading "%" made harmless, cut.
#include <gtest/gtest.h>

#include "binkd/remote_text.h"

namespace {

TEST(RemoteTextTest, ConvertsInOrder) {
  struct Case {
    const char* logged;
    size_t width;
    std::string expected;
  };
  const Case cases[] = {
      {"Node \"A\" BBS", 30, "Node \"A\" BBS"},
      {"\xC3\x91o\xC3\xB1o's BBS", 30, "\xA5o\xA4o's BBS"},      // UTF-8 to code page 437
      {"\\xc3\\x91o", 30, "\xA5o"},                                 // escaped UTF-8 bytes as well
      {"K\x94ln", 30, "K\x94ln"},                                   // code page 437 stays
      {"caf\xE9 latin-1", 30, "caf\xE9 latin-1"},                   // not UTF-8: kept
      {"\xE2\x82\xAC euro \xC3\xA9", 30, "? euro \x82"},           // no code page 437 form: ?
      {"a\\x5cb", 30, "a\\b"},                                      // the escaped backslash
      {"bell\\x07tab\\x09", 30, "bell?tab?"},                       // controls
      {"del\x7F", 30, "del?"},
      {"%POST evil", 30, " %POST evil"},                            // never a command line
      {"\\x25NOTE", 30, " %NOTE"},
      {"a 100% node", 30, "a 100% node"},
      {"\\x", 30, "\\x"},                                           // a broken escape stays
      {"\\xZZ", 30, "\\xZZ"},
      {"1234567890123456789012345678901234567890", 30, "123456789012345678901234567890"},
      {"%234567890123456789012345678901", 30, " %2345678901234567890123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    EXPECT_EQ(binkd::RemoteText(c.logged, c.width), c.expected);
  }
}

TEST(RemoteTextTest, TheLocationIsCutAtForty) {
  EXPECT_EQ(binkd::RemoteText(std::string(50, 'x'), binkd::kRemoteLocationWidth), std::string(40, 'x'));
}

TEST(RemoteTextTest, NodeTextsAreNotUnescaped) {
  // binkd's configuration has already taken its escapes away.
  EXPECT_EQ(binkd::SafeCp437Text("a\\x41 \xC3\xA4", 50), "a\\x41 \x84");
}

}  // namespace
