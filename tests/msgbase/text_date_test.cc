// Dates, times and the text helpers whose fill and cut rules end up in files.
#include "msgbase/text_date.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace msgbase {
namespace {

// The casts check no range, so a case can pass month 13 on purpose. Left-out time parts mean
// midnight.
BrokenDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  BrokenDateTime t;
  t.year = static_cast<uint16_t>(y);
  t.month = static_cast<uint16_t>(mo);
  t.day = static_cast<uint16_t>(d);
  t.hour = static_cast<uint16_t>(h);
  t.minute = static_cast<uint16_t>(mi);
  t.second = static_cast<uint16_t>(s);
  return t;
}

TEST(PackedDateTime, DosLayoutAndTwoSecondResolution) {
  // 7 March 1995 09:05:03: date (15 << 9 | 3 << 5 | 7), time (9 << 11 | 5 << 5 | 1).
  const uint32_t packed = PackDateTime(At(1995, 3, 7, 9, 5, 3));
  // The date fills the upper 16 bits and the time the lower, 0x1E6748A1 here, so packed values
  // sort by time. Seconds are stored halved: 3 becomes 1 and comes back as 2.
  EXPECT_EQ(packed, (uint32_t{15u << 9 | 3u << 5 | 7u} << 16) | (9u << 11 | 5u << 5 | 1u));
  const BrokenDateTime back = UnpackDateTime(packed);
  EXPECT_EQ(back.year, 1995);
  EXPECT_EQ(back.month, 3);
  EXPECT_EQ(back.day, 7);
  EXPECT_EQ(back.hour, 9);
  EXPECT_EQ(back.minute, 5);
  EXPECT_EQ(back.second, 2);
  // 2107 is the last year that fits: seven bits hold 0 to 127, counted from 1980. Second 59 is
  // stored as 29 and read back as 58.
  const BrokenDateTime last = UnpackDateTime(PackDateTime(At(2107, 12, 31, 23, 59, 59)));
  EXPECT_EQ(last.year, 2107);
  EXPECT_EQ(last.second, 58);
}

TEST(PackedDateTime, DateAndTimeTexts) {
  struct Case {
    BrokenDateTime t;
    const char* date;
    const char* time;
  } cases[] = {
      {At(1995, 3, 7, 9, 5, 3), "03-07-95", "09:05:02"},
      {At(2000, 1, 1), "01-01-00", "00:00:00"},
      {At(2024, 12, 31, 23, 59, 59), "12-31-24", "23:59:58"},
      {At(1980, 1, 1, 0, 0, 1), "01-01-80", "00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateText(PackDateTime(c.t)), c.date);
    EXPECT_EQ(TimeText(PackDateTime(c.t)), c.time);
  }
}

TEST(PackedDateTime, NowPackedReadsTheClockSeam) {
  platform::SetClockForTesting([] { return platform::MakeDateTime(2024, 2, 29, 13, 14, 15); });
  const uint32_t now = NowPacked();
  // The value is already taken, so the real clock can return before the checks.
  platform::SetClockForTesting({});
  EXPECT_EQ(DateText(now), "02-29-24");
  EXPECT_EQ(TimeText(now), "13:14:14");
}

// YYYY has to be filled before YY, or "dd-mm-yyyy" would end in "95YY". Hours are padded with a
// space and the other two-digit fields with 0. The template is upper-cased before filling, which
// is why "Mar" keeps its small letters.
TEST(FormatDateTime, PlaceholdersFilledOnceInTheirOrder) {
  struct Case {
    const char* templ;
    BrokenDateTime t;
    const char* want;
  } cases[] = {
      {"DD NNN YY  ", At(1995, 3, 7), "07 Mar 95  "},
      {"HH:II", At(1995, 3, 7, 9, 5), " 9:05"},
      {"HH:II:SS", At(1995, 3, 7, 23, 59, 8), "23:59:08"},
      {"dd-mm-yyyy", At(1995, 3, 7), "07-03-1995"},
      {"MM/DD/YY", At(2001, 11, 2), "11/02/01"},
      {"YYYY", At(800, 1, 1), "0800"},
      {"DD DD", At(1995, 3, 7), "07 DD"},     // only the first occurrence
      {"date: dd", At(1995, 3, 7), "DATE: 07"},  // the template is upper-cased
      {"NNN", At(1995, 13, 7), "???"},
      {"D", At(1995, 3, 7), "D"},
      {"", At(1995, 3, 7), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.templ, c.t), c.want) << c.templ;
}

TEST(TextHelpers, MonthAbbrevAndNumbers) {
  EXPECT_EQ(MonthAbbrev(1), "Jan");
  EXPECT_EQ(MonthAbbrev(12), "Dec");
  EXPECT_EQ(MonthAbbrev(0), "???");
  EXPECT_EQ(MonthAbbrev(13), "???");
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(NumberText(-42), "-42");
  // The lowest value has no positive counterpart in 32 bits, so simply negating it before writing
  // the digits would overflow.
  EXPECT_EQ(NumberText(INT32_MIN), "-2147483648");

  struct Case {
    const char* text;
    int32_t want;
  } cases[] = {
      {"  42  ", 42}, {"4x", 0},     {"", 0},           {"   ", 0},
      {"-17", -17},   {"+5", 5},     {"2147483647", INT32_MAX},
      {"2147483648", 0},             {"-2147483648", INT32_MIN},
      {"4 2", 0},     {"-", 0},      {"0042", 42},
  };
  // The whole text must be a number once outer spaces are gone: "4x" gives 0, not 4, and so does
  // 2147483648, one past the top. A caller cannot tell a bad text from a real 0.
  for (const Case& c : cases) EXPECT_EQ(TextToNumber(c.text), c.want) << "'" << c.text << "'";
}

TEST(TextHelpers, CaseRules) {
  EXPECT_EQ(UpperText("abz{AZ\x84 1"), "ABZ{AZ\x84 1");  // code page 437 letters stay
  EXPECT_EQ(LowerChar('A'), 'a');
  EXPECT_EQ(LowerChar('Z'), 'z');
  // '[' comes right after 'Z' in ASCII, as '{' does after 'z', so these cases catch a range that
  // is one too wide.
  EXPECT_EQ(LowerChar('['), '[');
  EXPECT_EQ(LowerChar('\x8e'), '\x8e');
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"mary-JANE o'neil", "Mary-Jane O'Neil"},
      {"JOHN SMITH", "John Smith"},
      {"a1b", "A1B"},
      {"  x", "  X"},
      {"", ""},
      {"m\x81ller", "M\x81Ller"},  // a byte outside A-Z and a-z starts a word
  };
  // A letter is raised when the byte before it is not a letter, and lowered otherwise; so the
  // digit in "a1b" starts a new word just as a space does.
  for (const Case& c : cases) EXPECT_EQ(ProperName(c.text), c.want) << c.text;
}

TEST(TextHelpers, PaddingAndStripping) {
  EXPECT_EQ(PadLeft("7", '0', 2), "07");
  // Text that is too long loses its end, not its start, even when padding on the left. "1995" at
  // width 2 would give "19", so a two-digit year must be reduced before the call.
  EXPECT_EQ(PadLeft("12345", '0', 2), "12");
  EXPECT_EQ(PadLeft("12", '0', 2), "12");
  EXPECT_EQ(PadLeft("", '*', 3), "***");
  EXPECT_EQ(PadLeft("abc", ' ', 0), "");
  EXPECT_EQ(PadRight("ab", ' ', 4), "ab  ");
  EXPECT_EQ(PadRight("abcdef", ' ', 4), "abcd");
  EXPECT_EQ(PadRight("abcd", '.', 4), "abcd");

  EXPECT_EQ(StripLeading("  a b  ", ' '), "a b  ");
  EXPECT_EQ(StripTrailing("  a b  ", ' '), "  a b");
  EXPECT_EQ(StripBoth("  a b  ", ' '), "a b");
  EXPECT_EQ(StripBoth("0000", '0'), "");
  EXPECT_EQ(StripBoth("", ' '), "");
  EXPECT_EQ(StripBoth("x0x", '0'), "x0x");
}

TEST(TextHelpers, NthWordSeparatorsAndSemicolon) {
  struct Case {
    const char* text;
    int n;
    const char* want;
  } cases[] = {
      {"AREA;LOCAL", 1, "AREA"},
      {"AREA;LOCAL", 2, ";LOCAL"},
      {"AREA; LOCAL", 2, "LOCAL"},
      {"AREA;LOCAL", 3, ""},
      {"AREA; LOCAL", 3, ""},
      {"  a\tb  c", 3, "c"},
      {";x", 1, ";x"},
      {";;x", 1, ";x"},
      {"a b", 0, ""},
      {"", 1, ""},
      {" ; \t", 1, ""},
  };
  // Words count from 1. Spaces, tabs and semicolons all separate, but a semicolon directly before
  // a word stays with it: "AREA;LOCAL" gives ";LOCAL", while in "AREA; LOCAL" the space comes
  // between and the second word is "LOCAL". Of ";;x" only the nearer semicolon is kept.
  for (const Case& c : cases) EXPECT_EQ(NthWord(c.text, c.n), c.want) << c.text << " " << c.n;
}

TEST(TextHelpers, LastPosBackslashAndCut) {
  // Positions count from 1, which leaves 0 free to mean not found.
  EXPECT_EQ(LastPos('.', "a.b.c"), 4u);
  EXPECT_EQ(LastPos('.', "abc"), 0u);
  EXPECT_EQ(LastPos('a', "a"), 1u);
  EXPECT_EQ(LastPos('a', ""), 0u);

  struct Case {
    const char* text;
    const char* want;
  } cases[] = {{"", ""}, {"dir", "dir/"}, {"dir\\", "dir\\"}, {"dir/", "dir/"}, {"C:", "C:/"}};
  // AddBackslash changes its argument and WithBackslash returns the result. What gets added is
  // '/', and a text ending in either slash is left alone. Empty stays empty, so no path turns into
  // the root directory.
  for (const Case& c : cases) {
    std::string s = c.text;
    AddBackslash(s);
    EXPECT_EQ(s, c.want);
    EXPECT_EQ(WithBackslash(c.text), c.want);
  }

  // Without a limit the cut is at 255, the most a Pascal length byte can count.
  EXPECT_EQ(CutText(std::string(300, 'x')), std::string(255, 'x'));
  EXPECT_EQ(CutText("abc", 2), "ab");
  EXPECT_EQ(CutText("abc", 5), "abc");
}

TEST(FixedFields, CutToWidthMinusOneAndKeepTheRest) {
  uint8_t field[5];
  // 0xEE marks bytes that were not written. The fifth byte lies outside the width of 4 used below
  // and must survive each call.
  auto reset = [&] { std::fill(field, field + 5, uint8_t{0xEE}); };

  reset();
  ToFixedField("ABCDEFGH", 4, field);
  EXPECT_EQ(std::vector<uint8_t>(field, field + 5), (std::vector<uint8_t>{'A', 'B', 'C', 0, 0xEE}));

  reset();
  ToFixedField("AB", 4, field);
  // One 0 ends the text and the rest of the field is not cleared, so old bytes stay behind it. A
  // caller that needs a zeroed tail must clear the field first.
  EXPECT_EQ(std::vector<uint8_t>(field, field + 5), (std::vector<uint8_t>{'A', 'B', 0, 0xEE, 0xEE}));

  reset();
  ToFixedField("ABC", 4, field);  // exactly width - 1 fits with its 0
  EXPECT_EQ(std::vector<uint8_t>(field, field + 5), (std::vector<uint8_t>{'A', 'B', 'C', 0, 0xEE}));

  reset();
  ToFixedField("", 4, field);
  EXPECT_EQ(field[0], 0);
  EXPECT_EQ(field[1], 0xEE);

  const uint8_t ab0c[] = {'A', 'B', 0, 'C'};
  EXPECT_EQ(FromFixedField(ab0c, 4), "AB");
  // 'Q' lies beyond the width, so it would show up if reading ran on in search of a 0.
  const uint8_t full[] = {'W', 'X', 'Y', 'Z', 'Q'};
  EXPECT_EQ(FromFixedField(full, 4), "WXYZ");  // no 0: the whole width
  EXPECT_EQ(FromFixedField(ab0c, 0), "");
}

TEST(PascalText, LengthByteCutToCapacityAndRoomKept) {
  uint8_t field[7] = {200, 'a', 'b', 'c', 'd', 'e', 'f'};
  EXPECT_EQ(GetPascalText(field, 5), "abcde");  // a damaged length byte never reads past the room
  field[0] = 2;
  EXPECT_EQ(GetPascalText(field, 5), "ab");

  // A capacity of 5 takes six bytes with the length byte, so index 6 is the first one outside.
  uint8_t room[7] = {0, 'x', 'x', 'x', 'x', 'x', 0xEE};
  PutPascalText(room, 5, "ab");
  EXPECT_EQ(std::vector<uint8_t>(room, room + 7),
            (std::vector<uint8_t>{2, 'a', 'b', 'x', 'x', 'x', 0xEE}));
  PutPascalText(room, 5, "ABCDEFGH");
  EXPECT_EQ(std::vector<uint8_t>(room, room + 7),
            (std::vector<uint8_t>{5, 'A', 'B', 'C', 'D', 'E', 0xEE}));

  // The largest field takes 256 bytes, and index 256 is the guard. The 300 characters are cut to
  // 255 before the length is stored; as a byte, 300 would wrap to 44.
  std::vector<uint8_t> big(257, 0xEE);
  PutPascalText(big.data(), 255, std::string(300, 'z'));
  EXPECT_EQ(big[0], 255);
  EXPECT_EQ(big[255], 'z');
  EXPECT_EQ(big[256], 0xEE);
}

}  // namespace
}  // namespace msgbase
