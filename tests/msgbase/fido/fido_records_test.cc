// The pieces of a *.msg file without any file: header offsets, the date text in
// both directions, the zone and point lines, and which names are messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "msgbase/fido/fido_control_lines.h"
#include "msgbase/fido/fido_date.h"
#include "msgbase/fido/fido_header.h"
#include "msgbase/fido/fido_number_map.h"
#include "msgbase/text_date.h"

namespace msgbase {
namespace {

// No byte value repeats among the numeric fields, so two swapped fields or a wrong byte order fail
// at a definite offset.
TEST(FidoHeader, FieldsLieAtTheirOffsets) {
  FidoHeader h;
  h.from = "Kivo";
  h.to = std::string(40, 'T');  // longer than its room: cut to 35 and a NUL
  h.subject = "Statistics";
  h.date_text = "05 Mar 94  17:32:00";
  h.dest_node = 0x0102;
  h.orig_node = 0x0304;
  h.cost = 0x0506;
  h.orig_net = 0x0708;
  h.dest_net = 0x090A;
  h.date_written = 0x11223344;
  h.date_arrived = 0x55667788;
  h.reply_to = 0x0B0C;
  h.attributes = 0x0D0E;
  h.first_reply = 0x0F10;
  uint8_t b[kFidoHeaderSize];
  // The buffer starts as 0xEE, so a byte the encoder leaves unwritten cannot pass for a zero. This
  // is what gives the zero checks at 5, 164 and 165 their force.
  std::memset(b, 0xEE, sizeof b);
  EncodeFidoHeader(h, b);
  EXPECT_EQ(0, std::memcmp(b, "Kivo\0", 5));
  EXPECT_EQ(0, b[4 + 1]);  // the rest of a room is zero
  // The second name starts at 36 and has 36 bytes: the 35th T lands at 70 and the NUL at 71, just
  // before the subject at 72.
  EXPECT_EQ('T', b[36 + 34]);
  EXPECT_EQ(0, b[36 + 35]);
  EXPECT_EQ(0, std::memcmp(b + 72, "Statistics", 10));
  EXPECT_EQ(0, std::memcmp(b + 144, "05 Mar 94  17:32:00", 20));  // with its NUL
  EXPECT_EQ(0, b[164]);
  EXPECT_EQ(0, b[165]);
  const struct {
    size_t offset;
    uint8_t low, high;
  } words[] = {{166, 0x02, 0x01}, {168, 0x04, 0x03}, {170, 0x06, 0x05}, {172, 0x08, 0x07},
               {174, 0x0A, 0x09}, {176, 0x44, 0x33}, {178, 0x22, 0x11}, {180, 0x88, 0x77},
               {182, 0x66, 0x55}, {184, 0x0C, 0x0B}, {186, 0x0E, 0x0D}, {188, 0x10, 0x0F}};
  // Words are stored low byte first, and a 32-bit date has its low word first: 0x11223344 becomes
  // 44 33 at 176 and 22 11 at 178.
  for (const auto& w : words) {
    EXPECT_EQ(w.low, b[w.offset]) << w.offset;
    EXPECT_EQ(w.high, b[w.offset + 1]) << w.offset;
  }
  // The long name is compared with 35 letters and not with h.to, because the cut made while
  // encoding cannot be undone by decoding.
  FidoHeader back = DecodeFidoHeader(b, sizeof b);
  EXPECT_EQ(std::string(35, 'T'), back.to);
  EXPECT_EQ(h.date_written, back.date_written);
  EXPECT_EQ(h.first_reply, back.first_reply);
}

TEST(FidoHeader, NamesWithoutNulAreCutAtTheirRoomsAndShortFilesReadAsZeros) {
  uint8_t b[kFidoHeaderSize];
  // No NUL anywhere means that only the room sizes can end a text. The names and the subject give
  // up their last byte (35 of 36, 71 of 72), while the date text uses all 20.
  std::memset(b, 'x', sizeof b);
  FidoHeader h = DecodeFidoHeader(b, sizeof b);
  EXPECT_EQ(std::string(35, 'x'), h.from);
  EXPECT_EQ(std::string(35, 'x'), h.to);
  EXPECT_EQ(std::string(71, 'x'), h.subject);
  EXPECT_EQ(std::string(20, 'x'), h.date_text);
  // With 40 bytes the input ends four bytes into the name at 36, so four letters remain. The
  // attribute word at 186 lies past the end and reads as 0.
  FidoHeader short_one = DecodeFidoHeader(b, 40);
  EXPECT_EQ(std::string(4, 'x'), short_one.to);
  EXPECT_EQ(0, short_one.attributes);
}

TEST(FidoHeader, AttributeBitsSitInTheBytesTheSettersUse) {
  const struct {
    uint16_t mask;
    size_t offset;
    uint8_t byte_mask;
  } table[] = {{kFidoAttrLocal, 187, 0x01},         {kFidoAttrReceived, 186, 0x04},
               {kFidoAttrPrivate, 186, 0x01},       {kFidoAttrCrash, 186, 0x02},
               {kFidoAttrKillSent, 186, 0x80},      {kFidoAttrSent, 186, 0x08},
               {kFidoAttrFileAttached, 186, 0x10},  {kFidoAttrReceiptRequest, 187, 0x10},
               {kFidoAttrAuditRequest, 187, 0x40},  {kFidoAttrIsReceipt, 187, 0x20},
               {kFidoAttrFileRequest, 187, 0x08}};
  // The attribute word is stored low byte first at 186, so a mask above 0xFF belongs to byte 187
  // and is shifted down by eight bits there.
  for (const auto& t : table) {
    EXPECT_EQ(t.offset, AttrBit(t.mask).offset) << t.mask;
    EXPECT_EQ(t.byte_mask, AttrBit(t.mask).mask) << t.mask;
  }
}

TEST(FidoDate, WritingGivesDayMonthYearAndTheTimeWithSeconds) {
  // The input is month-day-year and the output is day first. The two trailing blanks belong to the
  // date part, so appending the time part gives the 19 characters of the header's date text.
  EXPECT_EQ("05 Mar 94  ", FidoDatePart("03-05-94"));
  EXPECT_EQ("31 Dec 79  ", FidoDatePart("12-31-79"));
  EXPECT_EQ("01 ??? 94  ", FidoDatePart("13-01-94"));
  // The day is taken from positions 3 and 4, here "-9", and the month from 0 and 1, here "1-",
  // which names no month. Positions 6 and 7 do not exist, so the year becomes two blanks.
  EXPECT_EQ("-9 ???     ", FidoDatePart("1-1-9"));  // too short: fixed positions, blanks
  EXPECT_EQ("17:32:00", FidoTimePart("17:32"));
  EXPECT_EQ("17:32:10", FidoTimePart("17:32:10"));
  // Missing seconds are added as ":00", but short hours and minutes are not padded.
  EXPECT_EQ("7:3:00", FidoTimePart("7:3"));
}

TEST(FidoDate, PackedDateWrittenFollowsTheYearRule) {
  // Two-digit years turn over at 80: 79 means 2079, while 80 to 99 stay in the 1900s and 00 is
  // 2000. The time text carries no seconds, so they unpack as 0.
  BrokenDateTime t = UnpackDateTime(PackFidoDateWritten("12-31-79", "23:59"));
  EXPECT_EQ(2079, t.year);
  EXPECT_EQ(12, t.month);
  EXPECT_EQ(31, t.day);
  EXPECT_EQ(23, t.hour);
  EXPECT_EQ(59, t.minute);
  EXPECT_EQ(0, t.second);
  EXPECT_EQ(1980, UnpackDateTime(PackFidoDateWritten("01-01-80", "00:00")).year);
  EXPECT_EQ(1999, UnpackDateTime(PackFidoDateWritten("01-01-99", "00:00")).year);
  EXPECT_EQ(2000, UnpackDateTime(PackFidoDateWritten("01-01-00", "00:00")).year);
  // Garbage stays inside its fields: the year is not disturbed by a huge month.
  EXPECT_EQ(2000, UnpackDateTime(PackFidoDateWritten("99-99-xx", "99:99")).year);
}

FidoDateRead ReadDate(const std::string& text) {
  uint8_t field[kFidoDateRoom] = {};
  // Shorter texts keep the zero bytes behind them. A text of 20 characters fills the field and
  // leaves no NUL, which the row of X's depends on.
  std::memcpy(field, text.data(), text.size() < sizeof field ? text.size() : sizeof field);
  return ParseFidoDateField(field, sizeof field);
}

TEST(FidoDate, ReadingRecognisesFourFormsAndNothingElse) {
  const struct {
    const char* text;
    const char* date;
    const char* time;
    bool recognised;
  } table[] = {
      {"05 Mar 94  17:32:00", "03-05-94", "17:32", true},
      {"05 mar 94  17:32:00", "03-05-94", "17:32", true},   // month in any case
      {"05 Mar 94 17:32:00", "03-05-94", "17:32", true},    // one blank
      {"Sat 05 Mar 94 17:32", "03-05-94", "17:32", true},   // weekday first
      {"Sat  5 Mar 94 17:32", "03-05-94", "17:32", true},   // blank day: zero
      {"05-03-1994 17:32", "03-05-94", "17:32", true},      // DD-MM-YYYY
      {"05 Foo 94  17:32:00", "00-05-94", "17:32", true},   // month not in the table
      {"", "00-00-00", "00000", true},                       // all zero: the first form
      {"1994-03-05 17:32", "09-06-89", "19:76", false},
      {"XXXXXXXXXXXXXXXXXXXX", "09-06-89", "19:76", false},  // no NUL in the field
      {"5 Mar 94 17:32", "09-06-89", "19:76", false},
  };
  // Results are month-day-year and hours with minutes; seconds and the century are dropped. An
  // unrecognised field still yields a fixed date and time of the usual lengths, so a caller must
  // look at the recognised flag to tell it from a real date.
  for (const auto& t : table) {
    FidoDateRead r = ReadDate(t.text);
    EXPECT_EQ(t.date, r.date) << t.text;
    EXPECT_EQ(t.time, r.time) << t.text;
    EXPECT_EQ(t.recognised, r.recognised) << t.text;
  }
}

TEST(FidoDate, EveryByteValueInEveryPositionStaysInBounds) {
  // Whatever the 20 bytes hold, the result is a date of 8 and a time of 5.
  for (int pos = 0; pos < 20; ++pos) {
    // Each position takes 37 values, 0 to 252 in steps of 7, which makes 740 fields in all.
    for (int v = 0; v < 256; v += 7) {
      uint8_t field[kFidoDateRoom];
      // The good text is restored before each change, so exactly one position is varied at a time.
      // Copying 20 bytes includes the NUL, so position 19 also tests a damaged end.
      std::memcpy(field, "05 Mar 94  17:32:00", 20);
      field[pos] = static_cast<uint8_t>(v);
      FidoDateRead r = ParseFidoDateField(field, sizeof field);
      EXPECT_EQ(8u, r.date.size());
      EXPECT_EQ(5u, r.time.size());
    }
  }
}

TEST(FidoControlLines, WrittenForms) {
  EXPECT_EQ("\x01TOPT 5", FidoPointLine("TOPT", 5));
  EXPECT_EQ("\x01" "FMPT 65535", FidoPointLine("FMPT", 65535));
  // The points 5 and 7 do not appear in this line; they travel in the TOPT and FMPT lines.
  EXPECT_EQ("\x01INTL 1:100/200 2:200/300",
            FidoIntlLine(NetAddress{1, 100, 200, 5}, NetAddress{2, 200, 300, 7}));
}

TEST(FidoControlLines, ReadingTakesZonesAndPointsFromAnyCaseAndPrefix) {
  const struct {
    const char* line;
    NetAddress dest, orig;  // starting from zones 1, points 0
  } table[] = {
      {"\x01INTL 1:100/200 2:200/300", {1, 0, 0, 0}, {2, 0, 0, 0}},
      {"\n\x01intl 3:1/2 4:5/6", {3, 0, 0, 0}, {4, 0, 0, 0}},
      {"INTL 3:1/2 4:5/6", {3, 0, 0, 0}, {4, 0, 0, 0}},            // no ^A
      {"\x01INTL\t7:1/2;8:5/6", {7, 0, 0, 0}, {8, 0, 0, 0}},        // tab and semicolon
      {"\x01INTL 100/200 2:200/300", {1, 0, 0, 0}, {2, 0, 0, 0}},   // no colon: zone kept
      {"\x01INTL x:100/200 :200/300", {1, 0, 0, 0}, {1, 0, 0, 0}},  // no number: kept
      {"\x01INTL 99999:1/1 2:1/1", {1, 0, 0, 0}, {2, 0, 0, 0}},     // above 65535: kept
      {"\x01INTL", {1, 0, 0, 0}, {1, 0, 0, 0}},
      {"\x01TOPT 5", {1, 0, 0, 5}, {1, 0, 0, 0}},
      {"\x01" "fmpt 7", {1, 0, 0, 0}, {1, 0, 0, 7}},
      {"\x01TOPT 5x", {1, 0, 0, 0}, {1, 0, 0, 0}},                  // not a number
      {"\x01TOPT", {1, 0, 0, 0}, {1, 0, 0, 0}},
      {"\x01MSGID: 1:2/3 1234abcd", {1, 0, 0, 0}, {1, 0, 0, 0}},
      {"\x01\x01INTL 3:1/2 4:5/6", {1, 0, 0, 0}, {1, 0, 0, 0}},     // only one ^A is dropped
      {"", {1, 0, 0, 0}, {1, 0, 0, 0}},
  };
  for (const auto& t : table) {
    // Both addresses start at zone 1 and point 0, so a value that is refused shows as unchanged.
    // One bad side does not stop the other: 99999 leaves the first zone at 1 while the second
    // still becomes 2.
    NetAddress dest{1, 0, 0, 0}, orig{1, 0, 0, 0};
    ParseFidoControlLine(t.line, &dest, &orig);
    // Whole addresses are compared, which also proves that the net and node numbers in an INTL
    // line are not copied.
    EXPECT_EQ(t.dest, dest) << t.line;
    EXPECT_EQ(t.orig, orig) << t.line;
  }
}

TEST(FidoNumberMap, OnlyPlainNumbersFrom1To31999WithMsgCount) {
  const struct {
    const char* name;
    uint32_t number;
  } table[] = {
      {"1.msg", 1},     {"27.MSG", 27},   {"3.Msg", 3},       {"31999.msg", 31999},
      {"0.MSG", 0},     {"32000.MSG", 0}, {"99999.msg", 0},   {"123456.msg", 0},
      {"ABC.MSG", 0},   {"12.TXT", 0},    {"012.msg", 0},     {"1.2.msg", 0},
      {".msg", 0},      {"5.msgx", 0},    {"5.ms", 0},        {"5", 0},
      {"-5.msg", 0},    {"+5.msg", 0},    {" 5.msg", 0},      {"5 .msg", 0},
      {"lastread", 0},  {"A1B2C3D4", 0},  {"4294967297.msg", 0},
  };
  // Zero stands for "not a message". Refusing "012.msg" keeps one number from having two
  // spellings, and 4294967297 is 2^32 + 1, which would come out as 1 if it wrapped in 32 bits.
  for (const auto& t : table) EXPECT_EQ(t.number, FidoMessageNumberFromName(t.name)) << t.name;
}

TEST(FidoNumberMap, BitsCountsAndHighest) {
  FidoNumberMap m;
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(0u, m.Highest());
  EXPECT_EQ(0u, m.Count());
  // The values sit on both sides of multiples of eight (7 and 8, 31999 and 32000) and end at
  // 32007, the last number the map holds.
  for (uint32_t n : {1u, 2u, 7u, 8u, 31999u, 32000u, 32007u}) m.Set(n);
  m.Set(32008);  // outside the map: ignored
  m.Set(4000000000u);
  EXPECT_EQ(7u, m.Count());
  EXPECT_EQ(32007u, m.Highest());
  EXPECT_TRUE(m.Has(8));
  EXPECT_FALSE(m.Has(9));
  EXPECT_FALSE(m.Has(32008));
  // Clearing the top three leaves a gap of almost 32000 numbers, so the search for the highest has
  // to go all the way down to 8.
  m.Reset(32007);
  m.Reset(32000);
  m.Reset(31999);
  EXPECT_EQ(8u, m.Highest());
}

}  // namespace
}  // namespace msgbase
