// Saving messages into Ezycom boards through MsgBase, checked byte by byte in the
// files on disk.
#include <gtest/gtest.h>

#include "msgbase/area/area_factory.h"
#include "msgbase/ezycom/ezycom_base.h"
#include "msgbase/ezycom/ezycom_fast_index.h"
#include "msgbase/ezycom/new_ezycom_base.h"
#include "msgbase/text_date.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "tests/msgbase/ezycom/ezycom_checker.h"
#include "tests/msgbase/ezycom/ezycom_test_util.h"
#include "tests/support/temp_dir.h"

namespace ezycom_test {
namespace {

using kivo_test::ListDir;
using kivo_test::PathExists;
using kivo_test::WriteBytes;
using kivo_test::WriteString;
using msgbase::EzycomHeader;

// Puts the real sleep and clock back however a test ends.
struct SeamsRestored {
  // A failed ASSERT returns from the test at once, so the reset has to sit in a destructor; a hook
  // left behind would act on the tests that run after it.
  ~SeamsRestored() {
    platform::SetSleepForTesting(nullptr);
    platform::SetClockForTesting(nullptr);
  }
};

// The test base starts with its group directories only. The first save has to make the two board
// files and the three root files, and give each its first content.
TEST(EzycomPost, FirstPostCreatesTheBoardAndRootFilesInUpperCase) {
  TestBase base;
  Post post;
  post.lines = {"First line", "Second line"};
  post.to = "Sysop";
  post.is_private = true;
  uint32_t number = 0;
  ASSERT_EQ(PostMessage(base.Area(1), post, &number), 0);
  EXPECT_EQ(number, 1u);

  EXPECT_EQ(ListDir(base.root()),
            (std::vector<std::string>{"AREA1", "AREA2", "MSGCOUNT.BBS", "MSGEXPRT.BBS", "MSGFAST.BBS"}));
  EXPECT_EQ(ListDir(base.Path("AREA1")), (std::vector<std::string>{"MSGH001.BBS", "MSGT001.BBS"}));

  std::string text = FileBytes(base.Path("AREA1/MSGT001.BBS"));
  // The length 24 is given because a plain literal would end at the NUL: 10 and 11 characters, two
  // CRs and the NUL.
  EXPECT_EQ(text, std::string("First line\rSecond line\r\0", 24));
  std::string h = FileBytes(base.Path("AREA1/MSGH001.BBS"));
  // One header record is 186 bytes: the subject's length byte at 113 and its 72 characters end at
  // byte 185.
  ASSERT_EQ(h.size(), 186u);
  EXPECT_EQ(LongAt(h, 4), 0u);    // text start
  EXPECT_EQ(LongAt(h, 8), 24u);   // text length, NUL counted
  EXPECT_EQ(WordAt(h, 12), 2);    // destination 2:201/0
  EXPECT_EQ(WordAt(h, 14), 201);
  EXPECT_EQ(WordAt(h, 16), 0);
  EXPECT_EQ(WordAt(h, 20), 2);    // origin 2:201/3
  EXPECT_EQ(WordAt(h, 24), 3);
  EXPECT_EQ(static_cast<uint8_t>(h[30]), 0x40 | 0x08);  // local, private
  EXPECT_EQ(h[31], 0);
  // 17:32:45 on 03-07-95 is stored as 17:32:00, the time word first.
  msgbase::BrokenDateTime t{1995, 3, 7, 17, 32, 0};
  EXPECT_EQ(LongAt(h, 33), msgbase::PackDateTime(t));
  // In the packed time the hour starts at bit 11 and the minute at bit 5. The low five bits hold
  // the seconds, and they are zero here because the seconds were dropped.
  EXPECT_EQ(WordAt(h, 33), (17 << 11) | (32 << 5));
  // The date received starts out equal to the date written.
  EXPECT_EQ(LongAt(h, 37), LongAt(h, 33));
  EXPECT_EQ(h.substr(41, 6), "\x05Sysop");
  EXPECT_EQ(h.substr(77, 5), "\x04Kivo");
  EXPECT_EQ(h.substr(113, 11), "\x0AStatistics");
  // The five characters of "Sysop" end at byte 46; the 30 bytes up to the sender's length byte at
  // 77 must be zero.
  EXPECT_EQ(h.substr(47, 30), std::string(30, '\0'));

  std::string fast = FileBytes(base.Path("MSGFAST.BBS"));
  ASSERT_EQ(fast.size(), 8u);
  // The index holds the CRC of the upper-cased name, although the header keeps "Sysop" as it was
  // given.
  EXPECT_EQ(LongAt(fast, 0), msgbase::EzycomNameCrc("SYSOP"));
  EXPECT_EQ(WordAt(fast, 4), 1);
  EXPECT_EQ(WordAt(fast, 6), 1);
  std::string counts = FileBytes(base.Path("MSGCOUNT.BBS"));
  // The count file is made at full size, 1024 boards of two bytes each, and the export file
  // likewise with one byte a board.
  ASSERT_EQ(counts.size(), 2048u);
  EXPECT_EQ(WordAt(counts, 0), 1);
  EXPECT_EQ(FileBytes(base.Path("MSGEXPRT.BBS")), std::string(1024, '\0'));  // local mail
  EXPECT_TRUE(CheckBoard(base.root(), 1).empty());
}

TEST(EzycomPost, BoardOf150UsesGroupTwoAndItsOwnBytesOfTheRootFiles) {
  TestBase base;
  Post post;
  post.kind = msgbase::kMailEcho;
  post.echo = true;
  ASSERT_EQ(PostMessage(base.Area(150), post), 0);
  EXPECT_TRUE(PathExists(base.Path("AREA2/MSGH150.BBS")));
  std::string flags = FileBytes(base.Path("MSGEXPRT.BBS"));
  std::string counts = FileBytes(base.Path("MSGCOUNT.BBS"));
  // Each byte of both root files is compared, so a write into another board's place shows up too.
  // The count is 1, which leaves the high byte of the word, at 299, zero.
  for (size_t i = 0; i < flags.size(); ++i) EXPECT_EQ(flags[i], i == 149 ? 1 : 0) << i;
  for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], i == 298 ? 1 : 0) << i;
  EXPECT_TRUE(CheckBoard(base.root(), 150).empty());
}

TEST(EzycomPost, BackslashRootAsDosWroteIt) {
  TestBase base;
  // Drops the closing slash of the root, so this root needs both its backslashes understood and a
  // separator added.
  std::string dos_root = base.root().substr(0, base.root().size() - 1);
  for (char& c : dos_root) if (c == '/') c = '\\';
  ASSERT_EQ(PostMessage(AreaId(dos_root, 100), Post{}), 0);  // no closing separator
  EXPECT_TRUE(PathExists(base.Path("AREA1/MSGH100.BBS")));
  EXPECT_TRUE(PathExists(base.Path("MSGCOUNT.BBS")));
}

// Ten texts such as "message 0" take 9 + 1 + 1 = 11 bytes each, so the eleventh text starts at
// 110. Its header is at 10 * 186 = 1860 and its index record at 10 * 8 = 80.
TEST(EzycomPost, MessageElevenAfterTenRecordsAppendsAtTheOldEnds) {
  TestBase base;
  for (int i = 0; i < 10; ++i) {
    Post p;
    p.lines = {"message " + std::to_string(i)};
    ASSERT_EQ(PostMessage(base.Area(1), p), 0);
  }
  const size_t text_before = FileBytes(base.Path("AREA1/MSGT001.BBS")).size();
  Post eleventh;
  eleventh.lines = {"eleventh"};
  uint32_t number = 0;
  ASSERT_EQ(PostMessage(base.Area(1), eleventh, &number), 0);
  EXPECT_EQ(number, 11u);
  std::string h = FileBytes(base.Path("AREA1/MSGH001.BBS"));
  ASSERT_EQ(h.size(), 11u * 186);
  EXPECT_EQ(LongAt(h, 10 * 186 + 4), text_before);
  EXPECT_EQ(FileBytes(base.Path("AREA1/MSGT001.BBS")).substr(text_before),
            std::string("eleventh\r\0", 10));
  std::string fast = FileBytes(base.Path("MSGFAST.BBS"));
  EXPECT_EQ(WordAt(fast, 10 * 8 + 6), 11);
  EXPECT_EQ(WordAt(FileBytes(base.Path("MSGCOUNT.BBS")), 0), 11);
  EXPECT_TRUE(CheckBoard(base.root(), 1).empty());
}

TEST(EzycomPost, TextEndings) {
  struct Case {
    const char* name;
    std::vector<std::string> appended;  // AppendText pieces, "\r" for line ends
    std::string stored;
  };
  const Case cases[] = {
      {"empty text is CR and NUL", {}, std::string("\r\0", 2)},
      {"ending in CR gets only the NUL", {"abc\r"}, std::string("abc\r\0", 5)},
      {"no final CR gets one", {"abc\rdef"}, std::string("abc\rdef\r\0", 9)},
      {"a line feed after CR keeps it ended", {"abc\r\n"}, std::string("abc\r\n\0", 6)},
  };
  // A new base for each case means the text file holds this one message and can be compared as a
  // whole.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBase base;
    msgbase::MsgBaseRef ref;
    ASSERT_TRUE(msgbase::OpenMessageArea(base.Area(3), ref));
    ref->BeginNewMessage();
    // AppendText adds the piece as it stands, whereas AppendLine would end it with a CR and hide
    // the cases where the save has to add one.
    for (const std::string& piece : c.appended) ref->AppendText(piece);
    ASSERT_EQ(ref->SaveMessage(), 0);
    msgbase::CloseMessageArea(ref);
    EXPECT_EQ(FileBytes(base.Path("AREA1/MSGT003.BBS")), c.stored);
    // The length in the header counts the added CR and the NUL as well: "abc" and "def" with a CR
    // between them are 7 characters but are stored as 9.
    EXPECT_EQ(LongAt(FileBytes(base.Path("AREA1/MSGH003.BBS")), 8), c.stored.size());
  }
}

TEST(EzycomPost, SecondMessageOfOneObjectStartsItsOwnTextAfterAnUnsavedOne) {
  TestBase base;
  msgbase::MsgBaseRef ref;
  ASSERT_TRUE(msgbase::OpenMessageArea(base.Area(1), ref));
  ref->BeginNewMessage();
  ref->AppendLine("dropped");  // never saved: the last character was a CR
  // Starting a new message throws away the text gathered so far and takes no number, so the next
  // save is message 1.
  ref->BeginNewMessage();
  ASSERT_EQ(ref->SaveMessage(), 0);
  ref->BeginNewMessage();
  ref->AppendText("x");
  ASSERT_EQ(ref->SaveMessage(), 0);
  EXPECT_EQ(ref->GetMessageNumber(), 2u);
  msgbase::CloseMessageArea(ref);
  // The empty message is stored as CR and NUL in bytes 0 and 1, and the text "x" follows at byte 2
  // with its own ending.
  EXPECT_EQ(FileBytes(base.Path("AREA1/MSGT001.BBS")), std::string("\r\0x\r\0", 5));
  EXPECT_TRUE(CheckBoard(base.root(), 1).empty());
}

TEST(EzycomPost, TextIsCutAtTheBuffer) {
  TestBase base;
  msgbase::MsgBaseRef ref;
  ASSERT_TRUE(msgbase::OpenMessageArea(base.Area(1), ref));
  ref->BeginNewMessage();
  for (int i = 0; i < 100; ++i) ref->AppendLine(std::string(199, 'a' + i % 26));  // 20000 bytes
  ASSERT_EQ(ref->SaveMessage(), 0);
  msgbase::CloseMessageArea(ref);
  std::string text = FileBytes(base.Path("AREA1/MSGT001.BBS"));
  ASSERT_EQ(text.size(), 16001u);  // neither the CR nor the NUL fitted
  EXPECT_EQ(LongAt(FileBytes(base.Path("AREA1/MSGH001.BBS")), 8), 16001u);
  // 80 % 26 is 2, so the last byte kept is a 'c'.
  EXPECT_EQ(text.back(), 'a' + 80 % 26);
  EXPECT_TRUE(CheckBoard(base.root(), 1).empty());
}

// A message is marked for export only when its echo flag is set and its kind is echo or net. The
// same two conditions choose the attribute bit, so the header and the export file agree.
TEST(EzycomPost, ExportMarkFollowsTheMailKind) {
  struct Case {
    uint8_t kind;
    bool echo;
    uint8_t attributes;  // message attributes besides local
    char flag;
  };
  const Case cases[] = {
      {msgbase::kMailEcho, true, 0x20, 1},
      {msgbase::kMailNet, true, 0x02, 1},
      {msgbase::kMailLocal, true, 0x00, 0},
      {msgbase::kMailEcho, false, 0x00, 0},
      {msgbase::kMailNet, false, 0x00, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " echo " << c.echo);
    TestBase base;
    Post post;
    post.kind = c.kind;
    post.echo = c.echo;
    ASSERT_EQ(PostMessage(base.Area(5), post), 0);
    EXPECT_EQ(static_cast<uint8_t>(FileBytes(base.Path("AREA1/MSGH005.BBS"))[30]), 0x40 | c.attributes);
    // Board 5 has byte 4 of the export file.
    EXPECT_EQ(FileBytes(base.Path("MSGEXPRT.BBS"))[4], c.flag);
    EXPECT_TRUE(CheckBoard(base.root(), 5).empty());
  }
}

// The fast index gets no entry for a message already received when it is saved, but the message
// still counts in the board's total.
TEST(EzycomPost, ReceivedMessageGetsNoFastIndexRecord) {
  TestBase base;
  Post post;
  post.received = true;
  ASSERT_EQ(PostMessage(base.Area(1), post), 0);
  EXPECT_EQ(FileBytes(base.Path("MSGFAST.BBS")), "");
  EXPECT_EQ(WordAt(FileBytes(base.Path("MSGCOUNT.BBS")), 0), 1);
  EXPECT_TRUE(CheckBoard(base.root(), 1).empty());
}

TEST(EzycomPost, ShortCountFileGrowsToHoldTheBoardsWord) {
  TestBase base;
  ASSERT_EQ(PostMessage(base.Area(1), Post{}), 0);
  // Board 150 has its word at bytes 298 and 299, far past these ten bytes. The save must extend
  // the file to exactly 300, fill the gap with zeros and keep the ten bytes as they are.
  WriteBytes(base.Path("MSGCOUNT.BBS"), {7, 0, 1, 2, 3, 4, 5, 6, 7, 8});  // five words
  ASSERT_EQ(PostMessage(base.Area(150), Post{}), 0);
  std::string counts = FileBytes(base.Path("MSGCOUNT.BBS"));
  ASSERT_EQ(counts.size(), 300u);
  EXPECT_EQ(WordAt(counts, 298), 1);
  EXPECT_EQ(counts.substr(0, 10), std::string("\x07\0\x01\x02\x03\x04\x05\x06\x07\x08", 10));
  EXPECT_EQ(counts.substr(10, 288), std::string(288, '\0'));
  // A half word at the end counts as too short, too.
  WriteBytes(base.Path("MSGCOUNT.BBS"), std::vector<uint8_t>(299, 0));
  // With 299 bytes only the low half of the word is there, so the count must be taken as zero and
  // written whole.
  ASSERT_EQ(PostMessage(base.Area(150), Post{}), 0);
  EXPECT_EQ(WordAt(FileBytes(base.Path("MSGCOUNT.BBS")), 298), 1);
}

TEST(EzycomPost, PostingIntoOneBoardLeavesTheOthersData) {
  TestBase base;
  ASSERT_EQ(PostMessage(base.Area(1), Post{}), 0);
  Post echo;
  echo.kind = msgbase::kMailEcho;
  echo.echo = true;
  ASSERT_EQ(PostMessage(base.Area(2), echo), 0);
  ASSERT_EQ(PostMessage(base.Area(2), echo), 0);
  const std::string board1_h = FileBytes(base.Path("AREA1/MSGH001.BBS"));
  const std::string board1_t = FileBytes(base.Path("AREA1/MSGT001.BBS"));
  // Board 3 shares AREA1 and the three root files with board 1, so its save comes closest to board
  // 1's data.
  ASSERT_EQ(PostMessage(base.Area(3), Post{}), 0);
  EXPECT_EQ(FileBytes(base.Path("AREA1/MSGH001.BBS")), board1_h);
  EXPECT_EQ(FileBytes(base.Path("AREA1/MSGT001.BBS")), board1_t);
  std::string counts = FileBytes(base.Path("MSGCOUNT.BBS"));
  EXPECT_EQ(WordAt(counts, 0), 1);
  // Two posts into board 2 give a count of 2, while its export byte is a flag and stays 1.
  EXPECT_EQ(WordAt(counts, 2), 2);
  EXPECT_EQ(WordAt(counts, 4), 1);
  std::string flags = FileBytes(base.Path("MSGEXPRT.BBS"));
  EXPECT_EQ(flags.substr(0, 3), std::string("\0\x01\0", 3));
  for (uint16_t board : {1, 2, 3}) EXPECT_TRUE(CheckBoard(base.root(), board).empty()) << board;
}

TEST(EzycomOpen, MissingBoardDirectoryFailsWithPathNotFound) {
  kivo_test::TempDir dir;
  auto base = msgbase::NewEzycomBase();
  ASSERT_TRUE(base);
  base->SetAreaPath("0001" + dir.path() + "/");
  // 3 is the DOS error for a path not found. Closing after a failed open still returns 0, and the
  // failed open must not make the group directory itself.
  EXPECT_EQ(base->OpenArea(), 3);
  EXPECT_EQ(base->CloseArea(), 0);
  EXPECT_FALSE(PathExists(dir.Sub("AREA1")));
  // The area factory reports it as not opened.
  msgbase::MsgBaseRef ref;
  EXPECT_FALSE(msgbase::OpenMessageArea(AreaId(dir.path() + "/", 1), ref));
  EXPECT_FALSE(ref);
}

// In 16 bits board 0 less 1 wraps to 65535, and 65535 / 100 + 1 = 656; board 1025 falls into group
// 11. Both directories exist here, so a refusal can only come from the range test and not from a
// missing path.
TEST(EzycomOpen, BoardsOutsideTheBaseAreRefusedAndTouchNothing) {
  TestBase base;
  kivo_test::MakeDir(base.Path("AREA656"));  // where board 0's group would lie
  kivo_test::MakeDir(base.Path("AREA11"));
  for (const char* board : {"0000", "1025", "abcd", "9999"}) {
    SCOPED_TRACE(board);
    auto ezy = msgbase::NewEzycomBase();
    ezy->SetAreaPath(board + base.root());
    EXPECT_EQ(ezy->OpenArea(), msgbase::kErrEzycomBadBoard);
    EXPECT_FALSE(ezy->AreaExists());
    EXPECT_EQ(ezy->CreateArea(0, 0), msgbase::kErrEzycomBadBoard);
    ezy->BeginNewMessage();
    // A caller that ignores the failed open and goes on to save must still get an error, with no
    // file made.
    EXPECT_NE(ezy->SaveMessage(), 0);
  }
  EXPECT_EQ(ListDir(base.root()), (std::vector<std::string>{"AREA1", "AREA11", "AREA2", "AREA656"}));
  EXPECT_TRUE(ListDir(base.Path("AREA656")).empty());
  EXPECT_TRUE(ListDir(base.Path("AREA11")).empty());
}

// Cutting the number to three digits would send board 1000 to MSGH000 or MSGH100. Here it lies in
// group 999 / 100 + 1 = 10, under its full number.
TEST(EzycomOpen, BoardsFrom1000HaveFilesOfTheirOwn) {
  TestBase base;
  kivo_test::MakeDir(base.Path("AREA10"));
  Post p100;
  p100.lines = {"board 100"};
  Post p1000;
  p1000.lines = {"board 1000"};
  ASSERT_EQ(PostMessage(base.Area(100), p100), 0);
  ASSERT_EQ(PostMessage(base.Area(1000), p1000), 0);
  ASSERT_EQ(PostMessage(base.Area(1000), p1000), 0);
  EXPECT_EQ(ListDir(base.Path("AREA10")), (std::vector<std::string>{"MSGH1000.BBS", "MSGT1000.BBS"}));
  EXPECT_EQ(FileBytes(base.Path("AREA1/MSGH100.BBS")).size(), 186u);
  // Board 1000 has the word at 2 * 999 = 1998, and only its own two messages are counted there.
  EXPECT_EQ(WordAt(FileBytes(base.Path("MSGCOUNT.BBS")), 2 * 999), 2);
  EXPECT_TRUE(CheckBoard(base.root(), 100).empty());
  EXPECT_TRUE(CheckBoard(base.root(), 1000).empty());
}

TEST(EzycomOpen, ExistingFilesAreFoundInAnyCaseAndNeverEmptied) {
  TestBase made;
  ASSERT_EQ(PostMessage(made.Area(1), Post{}), 0);
  // The same board as a DOS installation might have spelled it.
  kivo_test::TempDir dir;
  const std::string root = dir.path() + "/";
  kivo_test::MakeDir(root + "Area1");
  WriteString(root + "Area1/MsgH001.Bbs", FileBytes(made.Path("AREA1/MSGH001.BBS")));
  WriteString(root + "Area1/msgt001.bbs", FileBytes(made.Path("AREA1/MSGT001.BBS")));
  WriteString(root + "MsgFast.Bbs", FileBytes(made.Path("MSGFAST.BBS")));
  WriteString(root + "Msgcount.Bbs", FileBytes(made.Path("MSGCOUNT.BBS")));
  WriteString(root + "MSGEXPRT.BBS", FileBytes(made.Path("MSGEXPRT.BBS")));

  auto ezy = msgbase::NewEzycomBase();
  ezy->SetAreaPath("0001" + root);
  EXPECT_TRUE(ezy->AreaExists());
  EXPECT_EQ(ezy->CreateArea(0, 0), 0);  // an existing board stays as it is
  // Destroys this object before the post, so the board is next opened by a fresh one.
  ezy.reset();
  ASSERT_EQ(PostMessage(AreaId(root, 1), Post{}), 0);
  // A lookup that minded the case would have made a second, upper-case set of files, which these
  // two listings would show.
  EXPECT_EQ(ListDir(root), (std::vector<std::string>{"Area1", "MSGEXPRT.BBS", "MsgFast.Bbs", "Msgcount.Bbs"}));
  EXPECT_EQ(ListDir(root + "Area1"), (std::vector<std::string>{"MsgH001.Bbs", "msgt001.bbs"}));
  EXPECT_EQ(FileBytes(root + "Area1/MsgH001.Bbs").size(), 2u * 186);
  EXPECT_EQ(WordAt(FileBytes(root + "Msgcount.Bbs"), 0), 2);
  EXPECT_TRUE(CheckBoard(root, 1).empty());
}

// The new header file starts empty, but the text file is appended to and not cut: the old 5 bytes
// stay, and record 1 points at offset 5.
TEST(EzycomOpen, MissingHeaderFileBesideAnExistingTextFile) {
  TestBase base;
  WriteString(base.Path("AREA1/MSGT001.BBS"), std::string("old\r\0", 5));
  ASSERT_EQ(PostMessage(base.Area(1), Post{}), 0);
  EXPECT_EQ(FileBytes(base.Path("AREA1/MSGT001.BBS")), std::string("old\r\0\r\0", 7));
  EXPECT_EQ(LongAt(FileBytes(base.Path("AREA1/MSGH001.BBS")), 4), 5u);
}

// Two empty board files are enough for the board to exist. Posting into it works without the root
// files and does not make them.
TEST(EzycomOpen, MissingRootFilesBesideAnExistingBoard) {
  TestBase base;
  WriteString(base.Path("AREA1/MSGH001.BBS"), "");
  WriteString(base.Path("AREA1/MSGT001.BBS"), "");
  uint32_t number = 0;
  EXPECT_EQ(PostMessage(base.Area(1), Post{}, &number), 0);
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(ListDir(base.root()), (std::vector<std::string>{"AREA1", "AREA2"}));
  EXPECT_EQ(FileBytes(base.Path("AREA1/MSGH001.BBS")).size(), 186u);
}

TEST(EzycomOpen, TornHeaderRecordIsWrittenOverNotBuiltOn) {
  TestBase base;
  ASSERT_EQ(PostMessage(base.Area(1), Post{}), 0);
  std::string h = FileBytes(base.Path("AREA1/MSGH001.BBS"));
  // The file now has 286 bytes, one whole record and 100 bytes more. The new record must start at
  // 186, over the torn bytes, which gives 372; appending at the end would put it at no record
  // boundary.
  WriteString(base.Path("AREA1/MSGH001.BBS"), h + std::string(100, 'x'));  // half a record
  uint32_t number = 0;
  ASSERT_EQ(PostMessage(base.Area(1), Post{}, &number), 0);
  EXPECT_EQ(number, 2u);
  EXPECT_EQ(FileBytes(base.Path("AREA1/MSGH001.BBS")).size(), 2u * 186);
  EXPECT_TRUE(CheckBoard(base.root(), 1).empty());
}

TEST(EzycomSave, TextFileHeldByAnotherWriterIsWaitedForThenGivenUp) {
  TestBase base;
  ASSERT_EQ(PostMessage(base.Area(1), Post{}), 0);
  const std::string header_before = FileBytes(base.Path("AREA1/MSGH001.BBS"));
  const std::string text_before = FileBytes(base.Path("AREA1/MSGT001.BBS"));
  SeamsRestored restore;
  int sleeps = 0;
  // The hook counts the waits instead of sleeping, so the retries take no real time.
  platform::SetSleepForTesting([&](unsigned ms) {
    EXPECT_EQ(ms, msgbase::kLockRetryDelayMs);
    ++sleeps;
  });
  {
    platform::File holder;  // another writer appending its text
    ASSERT_TRUE(holder.Open(base.Path("AREA1/MSGT001.BBS"), platform::kOpenReadWriteDenyWrite).ok());
    // 5 is the DOS error for access denied. The header, text and count are compared afterwards,
    // since a save that gives up must leave no part of a message behind.
    EXPECT_EQ(PostMessage(base.Area(1), Post{}), 5);
  }
  // kRetryCount tries have kRetryCount - 1 waits between them; more waits are accepted.
  EXPECT_GE(sleeps, msgbase::kRetryCount - 1);
  EXPECT_EQ(FileBytes(base.Path("AREA1/MSGH001.BBS")), header_before);
  EXPECT_EQ(FileBytes(base.Path("AREA1/MSGT001.BBS")), text_before);
  EXPECT_EQ(WordAt(FileBytes(base.Path("MSGCOUNT.BBS")), 0), 1);

  // Once the other writer is done, the next save gets through after a few waits.
  sleeps = 0;
  // On the heap, so that the sleep hook can close the file while the save is waiting for it.
  auto holder = std::make_unique<platform::File>();
  ASSERT_TRUE(holder->Open(base.Path("AREA1/MSGT001.BBS"), platform::kOpenReadWriteDenyWrite).ok());
  platform::SetSleepForTesting([&](unsigned) {
    // The file is let go during the third wait, so the next try must succeed and the count stays
    // at 3.
    if (++sleeps == 3) holder.reset();
  });
  EXPECT_EQ(PostMessage(base.Area(1), Post{}), 0);
  EXPECT_EQ(sleeps, 3);
  platform::SetSleepForTesting(nullptr);
  EXPECT_TRUE(CheckBoard(base.root(), 1).empty());
}

TEST(EzycomSave, TheDenyWriteHoldEndsWithTheSave) {
  TestBase base;
  msgbase::MsgBaseRef ref;
  ASSERT_TRUE(msgbase::OpenMessageArea(base.Area(1), ref));
  ref->BeginNewMessage();
  ASSERT_EQ(ref->SaveMessage(), 0);
  // The area is still open; another writer can take the text file at once.
  platform::File other;
  // A deny-write open fails while another handle is writing, so success here shows that the save
  // gave up its hold without waiting for the area to close.
  EXPECT_TRUE(other.Open(base.Path("AREA1/MSGT001.BBS"), platform::kOpenReadWriteDenyWrite).ok());
  msgbase::CloseMessageArea(ref);
}

// Years of two digits from 80 on belong to the 1900s and those below to the 2000s, as packed DOS
// dates start in 1980: 80 is 1980, 79 is 2079. Seconds may be left out of the text and are stored
// as zero either way.
TEST(EzycomSave, DateAndTimeTexts) {
  struct Case {
    const char* date;
    const char* time;
    msgbase::BrokenDateTime stored;
  };
  const Case cases[] = {
      {"03-07-95", "17:32:45", {1995, 3, 7, 17, 32, 0}},
      {"12-31-79", "23:59", {2079, 12, 31, 23, 59, 0}},
      {"01-01-80", "00:00", {1980, 1, 1, 0, 0, 0}},
      {"06-15-24", "09:05:59", {2024, 6, 15, 9, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    TestBase base;
    Post post;
    post.date = c.date;
    post.time = c.time;
    ASSERT_EQ(PostMessage(base.Area(1), post), 0);
    EXPECT_EQ(LongAt(FileBytes(base.Path("AREA1/MSGH001.BBS")), 33), msgbase::PackDateTime(c.stored));
  }
}

TEST(EzycomSave, WithoutDateAndTimeTextsTheClockIsTaken) {
  TestBase base;
  SeamsRestored restore;
  platform::SetClockForTesting([] { return platform::MakeDateTime(2024, 2, 29, 8, 15, 31); });
  // The message goes through the area object directly, with no date or time text put in. The
  // clock's 08:15:31 is stored as 08:15:00, cut to the minute just as a text would be.
  msgbase::MsgBaseRef ref;
  ASSERT_TRUE(msgbase::OpenMessageArea(base.Area(1), ref));
  ref->BeginNewMessage();
  ASSERT_EQ(ref->SaveMessage(), 0);
  msgbase::CloseMessageArea(ref);
  platform::SetClockForTesting(nullptr);
  msgbase::BrokenDateTime expected{2024, 2, 29, 8, 15, 0};
  EXPECT_EQ(LongAt(FileBytes(base.Path("AREA1/MSGH001.BBS")), 33), msgbase::PackDateTime(expected));
}

}  // namespace
}  // namespace ezycom_test
