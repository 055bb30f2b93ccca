// The records at their offsets, the index hash, the stamps and the date text.
#include <gtest/gtest.h>

#include <cstring>

#include "msgbase/squish/squish_hash.h"
#include "msgbase/squish/squish_records.h"
#include "msgbase/squish/squish_stamp.h"
#include "msgbase/text_date.h"

namespace msgbase {
namespace {

// Each step shifts the hash left four bits and adds the next byte, so a short text can be checked
// by hand: "abc" runs 0x61, 0x672, 0x6783. "ABC" gives the same value because A-Z are folded to
// lower case first.
TEST(SquishHashTest, KnownValues) {
  struct Case {
    const char* text;
    uint32_t hash;
  } cases[] = {
      {"", 0},
      {"abc", 0x6783},
      {"ABC", 0x6783},
      {"abcdefghij", 0x1ABEFEFA},
      // Only A-Z are folded: the other bytes count as they are.
      {"\x8e", 0x8e},
  };
  for (const Case& c : cases) EXPECT_EQ(SquishHash(c.text), c.hash) << '"' << c.text << '"';
}

TEST(SquishHashTest, OrsKeepTopBitsThatAnExclusiveOrWouldClear) {
  // After seven characters the top nibble comes into play; with exclusive ORs
  // "abcdefghij" would hash to another value than the one every index holds.
  uint32_t h = 0;
  for (char ch : std::string("abcdefghij")) {
    h = (h << 4) + static_cast<uint8_t>(ch);
    uint32_t g = h & 0xF0000000u;
    // After "abcdefg" h is 0x6789ABC7 and g is 0x60000000. The exclusive OR turns the low byte C7
    // into A7 and the mask drops the 6, leaving 0x0789ABA7; with ORs the same step gives
    // 0x6789ABE7, and the two never meet again for this text.
    if (g) h = (h ^ (g >> 24)) & ~g;
  }
  // The mask drops bit 31, which SquishHash leaves clear, so a difference in that bit alone does
  // not count.
  EXPECT_NE(h & 0x7FFFFFFFu, SquishHash("abcdefghij"));
  EXPECT_EQ(SquishHash("abcdefghijklmnopqrstuvwxyz") & 0x80000000u, 0u);
}

TEST(SquishRecordsTest, BaseHeaderFieldsAtTheirOffsets) {
  SquishBaseHeader h;
  h.header_length = 0x0100;
  h.reserved1 = 0x0302;
  h.message_count = 0x07060504;
  h.highest_message = 0x0B0A0908;
  h.skip_count = 0x0F0E0D0C;
  h.high_water = 0x13121110;
  h.next_unique_id = 0x17161514;
  // Ten bytes take in the closing 0. The name's room runs from offset 24 to 103, which is why the
  // numeric checks below come in two ranges.
  std::memcpy(h.base_name, "/msg/area", 10);
  h.first_frame = 0x6B6A6968;
  h.last_frame = 0x6F6E6D6C;
  h.first_free = 0x73727170;
  h.last_free = 0x77767574;
  h.end_of_file = 0x7B7A7978;
  h.max_messages = 0x7F7E7D7C;
  h.keep_days = 0x8180;
  h.frame_header_size = 0x8382;
  h.tail[0] = 0x84;
  // Only the ends of the tail are marked: it starts at 132, right after the two-byte fields at 128
  // and 130, and its last byte must land at 355, so the tail is 224 bytes long.
  h.tail[SquishBaseHeader::kTailSize - 1] = 0xEE;
  uint8_t b[kSquishBaseHeaderRoom] = {};
  StoreSquishBaseHeader(h, b);
  // The values are chosen so that every byte of a numeric field holds its own offset.
  for (size_t at = 0; at < 24; ++at) EXPECT_EQ(b[at], at) << "offset " << at;
  for (size_t at = 104; at < 132; ++at) EXPECT_EQ(b[at], at) << "offset " << at;
  EXPECT_EQ(std::memcmp(b + 24, "/msg/area", 10), 0);
  EXPECT_EQ(b[132], 0x84);
  EXPECT_EQ(b[355], 0xEE);
  SquishBaseHeader back;
  LoadSquishBaseHeader(b, &back);
  EXPECT_EQ(back.message_count, h.message_count);
  EXPECT_EQ(back.end_of_file, h.end_of_file);
  EXPECT_EQ(back.frame_header_size, h.frame_header_size);
  EXPECT_EQ(back.tail[SquishBaseHeader::kTailSize - 1], 0xEE);
}

TEST(SquishRecordsTest, FrameAndIndexRecordsAtTheirOffsets) {
  SquishFrameHeader f;
  f.id = kSquishFrameId;
  f.next = 0x07060504;
  f.prev = 0x0B0A0908;
  f.frame_length = 0x0F0E0D0C;
  f.message_length = 0x13121110;
  f.control_length = 0x17161514;
  f.frame_type = 0x1918;
  f.reserved = 0x1B1A;
  uint8_t b[kSquishFrameHeaderSize];
  StoreSquishFrameHeader(f, b);
  // The id has a fixed value and cannot hold its own offsets, so its four bytes are compared
  // apart, low byte first, and the loop starts at 4.
  const uint8_t id[4] = {0x53, 0x44, 0xAE, 0xAF};
  EXPECT_EQ(std::memcmp(b, id, 4), 0);
  for (size_t at = 4; at < kSquishFrameHeaderSize; ++at) EXPECT_EQ(b[at], at) << "offset " << at;

  SquishIndexRecord r{0x03020100, 0x07060504, 0x0B0A0908};
  uint8_t ib[kSquishIndexRecordSize];
  StoreSquishIndexRecord(r, ib);
  for (size_t at = 0; at < kSquishIndexRecordSize; ++at) EXPECT_EQ(ib[at], at);
}

TEST(SquishRecordsTest, MessageHeaderFieldsAtTheirOffsets) {
  SquishMessageHeader m;
  m.attribute = 0x00010104;
  // Width 35 keeps at most 34 characters and a 0, though the next name starts 36 bytes on (4, then
  // 40).
  ToFixedField("Sender", 35, m.from);
  ToFixedField("Recipient", 35, m.to);
  ToFixedField("Subject", 72, m.subject);
  m.orig = {2, 201, 3, 4};
  m.dest = {5, 6, 7, 8};
  m.date_written = {0x1E67, 0x70E0};
  m.date_arrived = {0x1111, 0x2222};
  m.utc_offset = -60;
  m.reply_to = 12;
  m.replies[0] = 13;
  m.replies[8] = 14;
  m.unique_id = 15;
  // The text has 19 characters, so with its 0 it just fills the width of 20.
  ToFixedField("07 Mar 95  14:07:00", 20, m.date_text);
  uint8_t b[kSquishMessageHeaderSize];
  StoreSquishMessageHeader(m, b);
  EXPECT_EQ(GetU32(b + 0), 0x00010104u);
  EXPECT_STREQ(reinterpret_cast<char*>(b + 4), "Sender");
  EXPECT_STREQ(reinterpret_cast<char*>(b + 40), "Recipient");
  EXPECT_STREQ(reinterpret_cast<char*>(b + 76), "Subject");
  EXPECT_EQ(GetU16(b + 148), 2);
  EXPECT_EQ(GetU16(b + 150), 201);
  EXPECT_EQ(GetU16(b + 154), 4);
  EXPECT_EQ(GetU16(b + 156), 5);
  EXPECT_EQ(GetU16(b + 164), 0x1E67);  // date first
  EXPECT_EQ(GetU16(b + 166), 0x70E0);  // then time
  EXPECT_EQ(GetU16(b + 168), 0x1111);
  EXPECT_EQ(GetI16(b + 172), -60);
  EXPECT_EQ(GetU32(b + 174), 12u);
  EXPECT_EQ(GetU32(b + 178), 13u);
  // The nine reply links are four bytes each from 178, so the last is at 178 + 8 * 4 = 210.
  EXPECT_EQ(GetU32(b + 210), 14u);
  EXPECT_EQ(GetU32(b + 214), 15u);
  EXPECT_STREQ(reinterpret_cast<char*>(b + 218), "07 Mar 95  14:07:00");
  SquishMessageHeader back;
  LoadSquishMessageHeader(b, &back);
  EXPECT_EQ(back.orig, m.orig);
  EXPECT_EQ(back.replies[8], 14u);
  EXPECT_EQ(back.date_written.time, 0x70E0);
}

// Two-digit years from 80 up fall in the 1900s and lower ones in the 2000s, as the rows for 79 and
// 80 show. Seconds are dropped: 14:07:33 becomes second 0.
TEST(SquishStampTest, DateFromTheTextsAndTheStampHalves) {
  struct Case {
    const char* date;
    const char* time;
    int year, month, day, hour, minute;
    const char* text;
  } cases[] = {
      {"03-07-95", "14:07:33", 1995, 3, 7, 14, 7, "07 Mar 95  14:07:00"},
      {"01-01-00", "00:00", 2000, 1, 1, 0, 0, "01 Jan 00  00:00:00"},
      {"12-31-79", "23:59:59", 2079, 12, 31, 23, 59, "31 Dec 79  23:59:00"},
      {"05-17-80", "09:05", 1980, 5, 17, 9, 5, "17 May 80  09:05:00"},
      // Pieces that are not numbers count as 0; a short time text gives what it has.
      {"xx-yy-zz", "9", 2000, 0, 0, 9, 0, "00 ??? 00  9:00"},
  };
  for (const Case& c : cases) {
    BrokenDateTime t = SquishDateFromTexts(c.date, c.time);
    EXPECT_EQ(t.year, c.year) << c.date;
    EXPECT_EQ(t.month, c.month) << c.date;
    EXPECT_EQ(t.day, c.day) << c.date;
    EXPECT_EQ(t.hour, c.hour) << c.time;
    EXPECT_EQ(t.minute, c.minute) << c.time;
    EXPECT_EQ(t.second, 0);
    // The date part comes from t but the time part from the text itself, followed by ":00"; that
    // is why "9" ends as "9:00" with no minutes or padding.
    EXPECT_EQ(SquishDateText(t, c.time), c.text);
  }
  BrokenDateTime t = SquishDateFromTexts("03-07-95", "14:07");
  SquishStampValue s = SquishStamp(SquishPack(t));
  // The year is counted from 1980, so this is 0x1E67, and the time below is 0x70E0: the pair used
  // in the message header test.
  EXPECT_EQ(s.date, (15 << 9) | (3 << 5) | 7);
  EXPECT_EQ(s.time, (14 << 11) | (7 << 5));
  EXPECT_EQ(SquishPack(t), PackDateTime(t));
  EXPECT_EQ(DateText(SquishStampPacked(s)), "03-07-95");
  // A wild month stays inside its own bits.
  BrokenDateTime wild = t;
  // 99 needs seven bits and the month has four; the year above it must still read 15.
  wild.month = 99;
  EXPECT_EQ(SquishStamp(SquishPack(wild)).date >> 9, 15);
}

}  // namespace
}  // namespace msgbase
