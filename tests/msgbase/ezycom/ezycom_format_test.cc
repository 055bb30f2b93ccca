// Names, offsets and record layouts of the Ezycom files.
#include <gtest/gtest.h>

#include <cstring>

#include "msgbase/ezycom/ezycom_fast_index.h"
#include "msgbase/ezycom/ezycom_header.h"
#include "msgbase/ezycom/ezycom_last_read.h"
#include "msgbase/ezycom/ezycom_names.h"

namespace msgbase {
namespace {

// The identifier is four board digits followed by the root. The group directory is (board - 1) /
// 100 + 1 in whole numbers: board 100 gives 99 / 100 + 1 = 1, board 101 gives 2, and board 1024
// gives 10 + 1 = 11. The file name pads the board to at least three digits.
TEST(EzycomNames, BoardRootAndFilesOfAnAreaIdentifier) {
  struct Case {
    const char* rest;
    uint16_t board;
    const char* header;
    const char* text;
  };
  const Case cases[] = {
      {"0150D:\\EZY\\", 150, "D:\\EZY\\AREA2/MSGH150.BBS", "D:\\EZY\\AREA2/MSGT150.BBS"},
      {"0001/var/msg", 1, "/var/msg/AREA1/MSGH001.BBS", "/var/msg/AREA1/MSGT001.BBS"},
      {"0100/m/", 100, "/m/AREA1/MSGH100.BBS", "/m/AREA1/MSGT100.BBS"},
      {"0101/m/", 101, "/m/AREA2/MSGH101.BBS", "/m/AREA2/MSGT101.BBS"},
      {"0999/m/", 999, "/m/AREA10/MSGH999.BBS", "/m/AREA10/MSGT999.BBS"},
      // Four-digit boards keep every digit: never the files of boards 100..102.
      {"1000/m/", 1000, "/m/AREA10/MSGH1000.BBS", "/m/AREA10/MSGT1000.BBS"},
      {"1024/m/", 1024, "/m/AREA11/MSGH1024.BBS", "/m/AREA11/MSGT1024.BBS"},
      {"0007", 7, "AREA1/MSGH007.BBS", "AREA1/MSGT007.BBS"},  // no root: current directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    EzycomAreaName area = ParseEzycomAreaName(c.rest);
    EXPECT_EQ(area.board, c.board);
    EXPECT_EQ(EzycomHeaderPath(area), c.header);
    EXPECT_EQ(EzycomTextPath(area), c.text);
  }
  EzycomAreaName ezy = ParseEzycomAreaName("0150D:\\EZY\\");
  EXPECT_EQ(ezy.root, "D:\\EZY\\");
  EXPECT_EQ(EzycomExportPath(ezy.root), "D:\\EZY\\MSGEXPRT.BBS");
  EXPECT_EQ(EzycomCountPath(ezy.root), "D:\\EZY\\MSGCOUNT.BBS");
  EXPECT_EQ(EzycomFastIndexPath(ezy.root), "D:\\EZY\\MSGFAST.BBS");
  // The export file has one byte a board and the count file one 16-bit word, both counted from
  // board 1: 150 - 1 = 149, and 2 * 149 = 298.
  EXPECT_EQ(EzycomExportOffset(150), 149u);
  EXPECT_EQ(EzycomCountOffset(150), 298u);
  // A root without a closing separator gets one.
  EXPECT_EQ(ParseEzycomAreaName("0001/var/msg").root, "/var/msg/");
}

// Text that is no number does not fail in the parser but comes back as a board outside the range,
// so callers must test the range before they build a path from it.
TEST(EzycomNames, BoardsOutsideOneTo1024AreOutOfRange) {
  for (const char* rest : {"0000/m/", "abcd/m/", "1025/m/", "9999/m/", "-001/m/", ""}) {
    SCOPED_TRACE(rest);
    EXPECT_FALSE(EzycomBoardInRange(ParseEzycomAreaName(rest).board));
  }
  EXPECT_EQ(ParseEzycomAreaName("abcd/m/").board, 0);
  EXPECT_TRUE(EzycomBoardInRange(1));
  EXPECT_TRUE(EzycomBoardInRange(1024));
}

// The limit counts the root without the separator added to it, so the longest result is 111
// characters.
TEST(EzycomNames, RootIsCutTo110Characters) {
  std::string root(150, 'r');
  EzycomAreaName area = ParseEzycomAreaName("0001" + root);
  EXPECT_EQ(area.root, std::string(110, 'r') + "/");
}

TEST(EzycomFastIndex, RecipientCrcIgnoresCaseOfAToZOnly) {
  // The CRC-32 steps over the upper-cased name, without the final complement.
  EXPECT_EQ(EzycomNameCrc("SYSOP"), 0x821B6F06u);
  EXPECT_EQ(EzycomNameCrc("Sysop"), EzycomNameCrc("SYSOP"));
  EXPECT_EQ(EzycomNameCrc("sysop"), EzycomNameCrc("SYSOP"));
  // No byte is stepped over for an empty name, so the starting value of the CRC comes back
  // unchanged.
  EXPECT_EQ(EzycomNameCrc(""), 0xFFFFFFFFu);
  // Bytes above 127 are not folded: code page 437's e-acute and E-acute differ.
  EXPECT_NE(EzycomNameCrc("\x82"), EzycomNameCrc("\x90"));
}

// Eight bytes, low byte first: the CRC of the name in bytes 0 to 3, the board in 4 and 5, the
// message number in 6 and 7.
TEST(EzycomFastIndex, RecordLayout) {
  uint8_t bytes[kEzycomFastIndexSize];
  EncodeFastIndexRecord({0x11223344u, 150, 0xABCD}, bytes);
  const uint8_t expected[] = {0x44, 0x33, 0x22, 0x11, 150, 0, 0xCD, 0xAB};
  EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof expected));
  EzycomFastIndexRecord back = DecodeFastIndexRecord(bytes);
  EXPECT_EQ(back.name_crc, 0x11223344u);
  EXPECT_EQ(back.board, 150);
  EXPECT_EQ(back.number, 0xABCD);
}

// Nearly all the values differ byte by byte, so a field written at the wrong offset or in the
// wrong byte order changes the comparison.
TEST(EzycomHeader, EveryFieldAtItsOffset) {
  EzycomHeader h;
  h.set_reply_to(0x0102);
  h.set_first_reply(0x0304);
  h.set_text_start(0x05060708);
  h.set_text_length(0x090A0B0C);
  h.set_dest({1, 2, 3, 4});
  h.set_orig({5, 6, 7, 8});
  h.set_cost(0x0D0E);
  h.SetMsgAttr(kEzyMsgLocal | kEzyMsgPrivate, true);
  h.SetNetAttr(kEzyNetCrash, true);
  h.set_date_written(0x11223344);
  h.set_date_received(0x55667788);
  h.set_to_name("Sysop");
  h.set_from_name("Kivo");
  h.set_subject("Statistics");
  const uint8_t* b = h.bytes();
  // The text start lies at byte 4, the addresses at 12 and 20, the cost at 28, the two attribute
  // bytes at 30 and 31, and the dates at 33 and 37. The 0x48 is local (0x40) with private (0x08).
  const uint8_t head[] = {0x02, 0x01, 0x04, 0x03, 0x08, 0x07, 0x06, 0x05, 0x0C, 0x0B, 0x0A, 0x09,
                          1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 0x0E, 0x0D,
                          0x48, 0x08, 0, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55};
  ASSERT_EQ(sizeof head, 41u);
  EXPECT_EQ(0, std::memcmp(b, head, sizeof head));
  // Names are a length byte followed by a fixed field. The recipient's 35 characters fill bytes 42
  // to 76, which puts the sender's length at 77 and, 36 bytes on, the subject's at 113.
  EXPECT_EQ(b[41], 5);
  EXPECT_EQ(0, std::memcmp(b + 42, "Sysop", 5));
  EXPECT_EQ(b[77], 4);
  EXPECT_EQ(0, std::memcmp(b + 78, "Kivo", 4));
  EXPECT_EQ(b[113], 10);
  EXPECT_EQ(0, std::memcmp(b + 114, "Statistics", 10));
  EXPECT_EQ(h.dest(), (NetAddress{1, 2, 3, 4}));
  EXPECT_EQ(h.to_name(), "Sysop");
}

TEST(EzycomHeader, NamesAreCutAndLeaveNoOldBytesBehind) {
  EzycomHeader h;
  h.set_to_name(std::string(50, 'T'));
  h.set_subject(std::string(100, 'S'));
  EXPECT_EQ(h.to_name(), std::string(35, 'T'));
  EXPECT_EQ(h.subject(), std::string(72, 'S'));
  EXPECT_EQ(h.bytes()[41], 35);
  EXPECT_EQ(h.bytes()[77], 0);  // the sender's length byte stays untouched
  h.set_to_name("Al");
  EXPECT_EQ(h.bytes()[41], 2);
  // "Al" takes bytes 42 and 43; the rest of the field, up to 76, must be zeroed, or the old T
  // characters would stay in the file.
  for (size_t i = 44; i < 77; ++i) EXPECT_EQ(h.bytes()[i], 0) << i;
}

TEST(EzycomLastRead, WordOffsets) {
  struct Case {
    uint16_t board;
    uint32_t offset;
  };
  // One word of each group of sixteen is not a board's.
  for (Case c : {Case{1, 2}, Case{16, 32}, Case{17, 36}, Case{32, 66}, Case{33, 70}, Case{1024, 2174}}) {
    // The offset is 2 * (board + (board - 1) / 16) in whole numbers, so sixteen boards take
    // seventeen words. Board 17 gives 2 * (17 + 1) = 36, and board 1024 gives 2 * (1024 + 63) =
    // 2174.
    EXPECT_EQ(EzycomLastReadWordOffset(c.board), c.offset) << c.board;
  }
  EzycomLastReadSettings s{"/sys", 200};
  uint64_t offset = 0;
  // Records of 200 bytes lie one after another, counted from 0: record 1 starts at 200, and the
  // word of board 17 is 36 bytes into it.
  ASSERT_TRUE(EzycomLastReadOffset(s, 17, 1, &offset));
  EXPECT_EQ(offset, 236u);
  // A record too short for the word, and missing settings, give no offset.
  EXPECT_FALSE(EzycomLastReadOffset({"/sys", 36}, 17, 0, &offset));
  // The word of board 17 takes bytes 36 and 37, so 38 is the smallest record size that holds it.
  EXPECT_TRUE(EzycomLastReadOffset({"/sys", 38}, 17, 0, &offset));
  EXPECT_FALSE(EzycomLastReadOffset({"", 200}, 1, 0, &offset));
  EXPECT_FALSE(EzycomLastReadOffset({"/sys", 0}, 1, 0, &offset));
}

}  // namespace
}  // namespace msgbase
