// The checksum and time stamps of the JAM format, and its records laid out
// at their offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "msgbase/jam/jam_crc.h"
#include "msgbase/jam/jam_records.h"
#include "msgbase/jam/jam_time.h"

namespace msgbase {
namespace {

TEST(JamCrcTest, ChecksumsOfNames) {
  struct Case {
    std::string text;
    uint32_t crc;
  } cases[] = {
      {"", 0xFFFFFFFFu},
      {"abc", 0xCADBBE3Du},
      {"ABC", 0xCADBBE3Du},
      {"aBc", 0xCADBBE3Du},
      // Digits are not folded: the plain CRC-32 of 123456789 is 0xCBF43926,
      // and without the final inversion that is 0x340BC6D9.
      {"123456789", 0x340BC6D9u},
  };
  for (const Case& c : cases) EXPECT_EQ(JamCrc(c.text), c.crc) << '"' << c.text << '"';
}

TEST(JamCrcTest, OnlyAsciiLettersAreFolded) {
  // 142 and 132 are the capital and small a-umlaut of code page 437: a JAM
  // checksum tells them apart, as it does '[' (91) and '{' (123).
  EXPECT_NE(JamCrc("M\x8Enner"), JamCrc("M\x84nner"));
  EXPECT_NE(JamCrc("["), JamCrc("{"));
  EXPECT_EQ(JamCrc("Z@"), JamCrc("z@"));
}

TEST(JamCrcTest, StepIsTheStandardTableStep) {
  EXPECT_EQ(Crc32Update(0, 0), 0u);
  EXPECT_EQ(Crc32Update(0, 1), 0x77073096u);
  EXPECT_EQ(Crc32Update(0, 255), 0x2D02EF8Du);
  // A running value shifts right by one byte and folds in the table entry.
  EXPECT_EQ(Crc32Update(0x12345678u, 0x78), 0x00123456u);
}

TEST(JamTimeTest, StampsOfDatesBothWays) {
  struct Case {
    BrokenDateTime t;
    uint32_t seconds;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0u},
      {{1980, 1, 1, 0, 0, 0}, 315532800u},
      {{1995, 3, 7, 9, 5, 2}, 794567102u},
      {{2000, 2, 29, 12, 34, 56}, 951827696u},  // a leap day of a century year
      {{2000, 3, 1, 0, 0, 0}, 951868800u},
      {{2038, 1, 19, 3, 14, 8}, 2147483648u},   // past the signed 32-bit range
      {{2079, 12, 31, 0, 0, 0}, 3471206400u},
      {{2106, 2, 7, 6, 28, 15}, 4294967295u},   // the last second there is
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JamTimeFrom(c.t), c.seconds) << c.t.year << "-" << c.t.month << "-" << c.t.day;
    BrokenDateTime back = JamTimeToDate(c.seconds);
    EXPECT_EQ(back.year, c.t.year);
    EXPECT_EQ(back.month, c.t.month);
    EXPECT_EQ(back.day, c.t.day);
    EXPECT_EQ(back.hour, c.t.hour);
    EXPECT_EQ(back.minute, c.t.minute);
    EXPECT_EQ(back.second, c.t.second);
  }
}

TEST(JamTimeTest, EveryDayFrom1970To2105RoundTrips) {
  // Day by day from 1970 to 2105: the stamp grows by 86400 and comes back as
  // the same calendar date.
  uint32_t expected = 0;
  for (uint16_t year = 1970; year < 2106; ++year) {
    for (uint16_t month = 1; month <= 12; ++month) {
      const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
      const uint16_t days[] = {31, static_cast<uint16_t>(leap ? 29 : 28), 31, 30, 31, 30,
                               31, 31, 30, 31, 30, 31};
      for (uint16_t day = 1; day <= days[month - 1]; ++day) {
        ASSERT_EQ(JamTimeFrom(year, month, day, 0, 0, 0), expected) << year << "-" << month << "-" << day;
        BrokenDateTime t = JamTimeToDate(expected + 86399);
        ASSERT_EQ(t.year, year);
        ASSERT_EQ(t.month, month);
        ASSERT_EQ(t.day, day);
        ASSERT_EQ(t.hour, 23);
        expected += 86400;
      }
    }
  }
}

TEST(JamRecordsTest, MessageHeaderFieldsAtTheirOffsets) {
  JamMessageHeader h;
  std::memcpy(h.signature, kJamSignature, 4);
  h.revision = 1;
  h.subfield_length = 0x01020304;
  h.msgid_crc = 0xA1A2A3A4;
  h.date_written = 0xB1B2B3B4;
  h.message_number = 0xC1C2C3C4;
  h.attribute = 0x80800001;
  h.text_offset = 0xD1D2D3D4;
  h.cost = 0xE1E2E3E4;
  uint8_t bytes[JamMessageHeader::kSize] = {};
  h.Store(bytes);
  const uint8_t expect_start[] = {'J', 'A', 'M', 0, 1, 0, 0, 0, 4, 3, 2, 1};
  EXPECT_EQ(0, std::memcmp(bytes, expect_start, sizeof expect_start));
  EXPECT_EQ(bytes[16], 0xA4);
  EXPECT_EQ(bytes[39], 0xB1);
  EXPECT_EQ(bytes[48], 0xC4);
  EXPECT_EQ(bytes[55], 0x80);
  EXPECT_EQ(bytes[60], 0xD4);
  EXPECT_EQ(bytes[75], 0xE1);
  JamMessageHeader back;
  back.Load(bytes);
  EXPECT_TRUE(back.HasSignature());
  EXPECT_EQ(back.cost, h.cost);
  EXPECT_EQ(back.attribute, h.attribute);
}

TEST(JamRecordsTest, HeaderInfoKeepsItsReservedBytes) {
  uint8_t block[JamHeaderInfo::kSize];
  std::memset(block, 0x5A, sizeof block);
  JamHeaderInfo info;
  info.Load(block);
  info.active_msgs = 7;
  info.Store(block);
  EXPECT_TRUE(info.HasSignature(block));
  EXPECT_EQ(block[12], 7);
  EXPECT_EQ(block[JamHeaderInfo::kReservedAt], 0x5A);
  EXPECT_EQ(block[JamHeaderInfo::kSize - 1], 0x5A);
}

}  // namespace
}  // namespace msgbase
