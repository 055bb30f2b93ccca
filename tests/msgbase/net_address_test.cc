// Addresses from command lines and % lines, and their two text forms.
#include "msgbase/net_address.h"

#include <gtest/gtest.h>

#include "msgbase/text_date.h"

namespace msgbase {
namespace {

// Checks how address text is parsed against a default, how an address is written back with and
// without its point, and how it lies in bytes. The parse table carries most of the rules. Each row
// gives a text, the address that must come out and the return value. The address is checked for
// rejected texts too, because a failed parse still stores a result.
struct ParseCase {
  const char* text;
  NetAddress want;
  bool ok;
};

TEST(ParseNetAddress, AgainstTheDefault2_100_1_5) {
  // All four parts differ, so a row shows which ones were taken over. The text "56" gives
  // 2:100/56, while the empty text gives point 0, so the default's point 5 is not inherited.
  const NetAddress def{2, 100, 1, 5};
  // Numbers wrap to 16 bits without failing: 70000 - 65536 = 4464, and -1 becomes 65535.
  const ParseCase cases[] = {
      {"1:234/56.7", {1, 234, 56, 7}, true},
      {"234/56", {2, 234, 56, 0}, true},
      {"56", {2, 100, 56, 0}, true},
      {".7", {2, 100, 1, 7}, true},
      {"", {2, 100, 1, 0}, true},
      {"   ", {2, 100, 1, 0}, true},
      {"  1:234/56@fidonet.org  ", {1, 234, 56, 0}, true},
      {"1:234/56.7@FidoNet", {1, 234, 56, 7}, true},
      {"1:abc/56", {1, 0, 56, 0}, false},
      {"1:234/56.x", {1, 234, 56, 0}, true},
      {"1:234/70000", {1, 234, 4464, 0}, true},
      {"1:234/-1", {1, 234, 65535, 0}, true},
      // Colon, slash and dot are taken in that order on what is left.
      {"1:2.3/4", {1, 0, 4, 0}, false},
      {"x:234/56", {0, 234, 56, 0}, false},
      {"1:234/5x", {1, 234, 0, 0}, false},
      {":/", {0, 0, 1, 0}, false},
      {"1:/56", {1, 0, 56, 0}, false},
      {"1:234/", {1, 234, 1, 0}, true},
      // Blanks: the zone is trimmed, the net may lead with blanks, the node is trimmed.
      {" 1 : 234/ 56 ", {1, 234, 56, 0}, true},
      {"1:234 /56", {1, 0, 56, 0}, false},
      {"+3:+4/+5", {3, 4, 5, 0}, true},
      {"-", {2, 100, 0, 0}, false},
  };
  for (const ParseCase& c : cases) {
    // No row expects a 9, so a part the parser left unset would show up.
    NetAddress got{9, 9, 9, 9};
    const bool ok = ParseNetAddress(c.text, def, &got);
    EXPECT_EQ(got, c.want) << "'" << c.text << "' gave " << FormatNetAddress(got) << " point "
                           << got.point;
    EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
  }
}

TEST(FormatNetAddress, PointOnlyWhenNotZeroAnd3DNever) {
  EXPECT_EQ(FormatNetAddress({1, 234, 56, 0}), "1:234/56");
  EXPECT_EQ(FormatNetAddress({1, 234, 56, 7}), "1:234/56.7");
  EXPECT_EQ(FormatNetAddress({65535, 65535, 65535, 65535}), "65535:65535/65535.65535");
  EXPECT_EQ(FormatNetAddress({0, 0, 0, 0}), "0:0/0");
  EXPECT_EQ(FormatNetAddress3D({1, 234, 56, 7}), "1:234/56");
  EXPECT_EQ(FormatNetAddress3D({1, 234, 56, 0}), "1:234/56");
}

TEST(NetAddressRecord, EightLittleEndianWordsZoneNetNodePoint) {
  // The extra byte is a guard: the store must leave its 0xEE alone.
  uint8_t bytes[kNetAddressSize + 1];
  bytes[kNetAddressSize] = 0xEE;
  StoreNetAddress({0x0102, 0x0304, 0x0506, 0xFF07}, bytes);
  const uint8_t want[] = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x07, 0xFF, 0xEE};
  for (size_t i = 0; i < sizeof want; ++i) EXPECT_EQ(bytes[i], want[i]) << "byte " << i;
  EXPECT_EQ(LoadNetAddress(bytes), (NetAddress{0x0102, 0x0304, 0x0506, 0xFF07}));
}

}  // namespace
}  // namespace msgbase
