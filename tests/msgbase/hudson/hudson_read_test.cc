// The reading side of a Hudson base: loading headers and texts, the seeks over
// msgidx.bbs, the name search, rewriting and deleting, counts and last-read
// records; and records whose counts point outside the files.
#include <filesystem>

#include <gtest/gtest.h>

#include "msgbase/hudson/hudson_base.h"
#include "msgbase/text_date.h"
#include "platform/clock.h"
#include "tests/msgbase/hudson/hudson_check.h"
#include "tests/msgbase/hudson/hudson_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::RawMessage;
using kivo_test::TempDir;
using msgbase::HudsonBase;

// The numbers a walk with SeekFrom(from) and SeekForward meets.
std::vector<uint32_t> WalkForward(HudsonBase& b, uint32_t from) {
  std::vector<uint32_t> seen;
  // The seek only moves the cursor; LoadHeader must follow before GetMessageNumber speaks of the
  // record it stopped at.
  for (b.SeekFrom(from); b.SeekSucceeded(); b.SeekForward()) {
    b.LoadHeader();
    seen.push_back(b.GetMessageNumber());
  }
  return seen;
}

std::vector<uint32_t> WalkBackward(HudsonBase& b) {
  std::vector<uint32_t> seen;
  b.SeekFrom(0xFFFFFFFF);  // fails and leaves the cursor past the end
  EXPECT_FALSE(b.SeekSucceeded());
  // Stepping back from past the end lands on the board's last live message, so the numbers come
  // out highest first.
  for (b.SeekBackward(); b.SeekSucceeded(); b.SeekBackward()) {
    b.LoadHeader();
    seen.push_back(b.GetMessageNumber());
  }
  return seen;
}

class HudsonRead : public ::testing::Test {
 protected:
  // Waits for a lock go through the replaceable sleep; with a no-op they cost no time. The hook
  // outlives the fixture, so TearDown has to reset it or later tests would run with it.
  void SetUp() override { platform::SetSleepForTesting([](unsigned) {}); }
  void TearDown() override { platform::SetSleepForTesting(nullptr); }
  std::unique_ptr<HudsonBase> Open(int board = 1) {
    auto b = kivo_test::MakeHudson(tmp_.path(), board);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    // Callers get the base even if opening failed, and close it themselves.
    EXPECT_EQ(b->OpenArea(), 0);
    return b;
  }
  TempDir tmp_;
};

TEST_F(HudsonRead, PostedMessageReadsBack) {
  {
    // Posted, closed and dropped within this scope, so the second object below can only take its
    // values from the files.
    auto b = Open();
    kivo_test::TestMessage m{{"First line", "", "\x01" "PID: test", std::string(100, 'w')}};
    m.kind = 2;
    m.orig = {2, 201, 3, 0};
    m.dest = {1, 100, 7, 0};
    m.to = "Sysop";
    m.subject = "Report";
    m.private_flag = true;
    ASSERT_EQ(kivo_test::PostMessage(*b, m), 0);
    b->CloseArea();
  }
  auto b = Open();
  b->SeekFrom(1);
  ASSERT_TRUE(b->SeekSucceeded());
  b->LoadHeader();
  EXPECT_EQ(b->GetMessageNumber(), 1u);
  EXPECT_EQ(b->GetFromName(), "Kivo");
  EXPECT_EQ(b->GetToName(), "Sysop");
  EXPECT_EQ(b->GetSubject(), "Report");
  EXPECT_EQ(b->GetDateText(), "03-07-95");
  // PostMessage hands over 09:05:02; what comes back has hours and minutes only.
  EXPECT_EQ(b->GetTimeText(), "09:05");
  EXPECT_TRUE(b->HasPrivateFlag());
  EXPECT_TRUE(b->HasLocalFlag());
  EXPECT_FALSE(b->HasDeletedFlag());
  EXPECT_FALSE(b->HasEchoFlag());
  EXPECT_EQ(b->GetSubAreaNumber(), 1);
  msgbase::NetAddress orig, dest;
  b->GetOrigAddr(orig);
  b->GetDestAddr(dest);
  EXPECT_EQ(orig, (msgbase::NetAddress{2, 201, 3, 0}));
  EXPECT_EQ(dest, (msgbase::NetAddress{1, 100, 7, 0}));
  b->BeginTextRead();
  EXPECT_EQ(b->read_error(), 0);
  std::vector<std::string> lines;
  while (!b->TextAtEnd()) lines.push_back(b->GetTextLine(79));
  // The width of 79 breaks the 100 w's into 79 and 21, while the empty line and the control line
  // with its leading 0x01 come back as lines of their own.
  EXPECT_EQ(lines, (std::vector<std::string>{"First line", "", "\x01" "PID: test",
                                             std::string(79, 'w'), std::string(21, 'w')}));
  b->CloseArea();
}

TEST_F(HudsonRead, TextPositionGoesBackAndForth) {
  auto b = Open();
  ASSERT_EQ(kivo_test::PostMessage(*b, {{std::string(300, 'a'), "end"}}), 0);
  b->SeekFrom(1);
  b->LoadHeader();
  b->BeginTextRead();
  // The body starts with 300 a's and a CR. After 299 reads the cursor stands on the last a, at
  // index 299, beyond the 255 characters of the first block, so the saved position has to hold in
  // a later block too.
  for (int i = 0; i < 299; ++i) b->GetTextChar();
  uint32_t at = b->GetTextPosition();
  EXPECT_EQ(b->GetTextChar(), 'a');
  EXPECT_EQ(b->GetTextChar(), '\r');
  b->SetTextPosition(at);
  EXPECT_EQ(b->GetTextChar(), 'a');
  b->SetTextPosition(0xFFFFFF);  // past the end: at the end
  EXPECT_TRUE(b->TextAtEnd());
  EXPECT_EQ(b->GetTextChar(), 0);
  b->CloseArea();
}

// Board 1 and board 2 messages mixed, one of board 1 deleted.
TEST_F(HudsonRead, SeeksStayOnTheirBoardAndSkipDeleted) {
  // 0x41 is the usual 0x40 plus the deleted bit 1; WriteRawBase then puts the deleted mark in the
  // index of message 4 instead of its number.
  kivo_test::WriteRawBase(tmp_.path(), {{1, 1, "All"},
                                        {2, 2, "All"},
                                        {3, 1, "Sysop"},
                                        {4, 1, "All", "x\r", 0x41},
                                        {5, 2, "sysop"},
                                        {6, 1, "SYSOP"}});
  auto b1 = Open(1);
  EXPECT_EQ(WalkForward(*b1, 0), (std::vector<uint32_t>{1, 3, 6}));
  EXPECT_EQ(WalkForward(*b1, 4), (std::vector<uint32_t>{6}));
  EXPECT_EQ(WalkForward(*b1, 7), (std::vector<uint32_t>{}));
  EXPECT_EQ(WalkBackward(*b1), (std::vector<uint32_t>{6, 3, 1}));
  EXPECT_EQ(b1->GetHighestNumber(), 6u);
  EXPECT_EQ(b1->GetHighestActiveNumber(), 6u);
  EXPECT_EQ(b1->CountMessages(), 3u);
  auto b2 = Open(2);
  EXPECT_EQ(WalkForward(*b2, 0), (std::vector<uint32_t>{2, 5}));
  EXPECT_EQ(b2->GetHighestActiveNumber(), 5u);

  // The name search: either name, any case, on the area's board only.
  std::vector<uint32_t> found;
  for (b1->FindToNameFirst("sysop", "nobody"); b1->FindToNameSucceeded(); b1->FindToNameNext()) {
    b1->LoadHeader();
    found.push_back(b1->GetMessageNumber());
  }
  EXPECT_EQ(found, (std::vector<uint32_t>{3, 6}));
  b2->FindToNameFirst("SysOp", "");
  ASSERT_TRUE(b2->FindToNameSucceeded());
  b2->LoadHeader();
  EXPECT_EQ(b2->GetMessageNumber(), 5u);
  b2->FindToNameNext();
  EXPECT_FALSE(b2->FindToNameSucceeded());
  b1->CloseArea();
  b2->CloseArea();
}

// More than 250 index records: the seeks cross the buffer's boundary both ways.
TEST_F(HudsonRead, SeeksAcrossManyIndexChunks) {
  std::vector<RawMessage> messages;
  // Every third number is on board 2, which gives it 233 messages and leaves 467 for board 1, so
  // the walks keep skipping foreign records all along the index.
  for (uint16_t n = 1; n <= 700; ++n) messages.push_back({n, static_cast<uint8_t>(n % 3 == 0 ? 2 : 1)});
  kivo_test::WriteRawBase(tmp_.path(), messages);
  auto b = Open(1);
  std::vector<uint32_t> want;
  for (uint32_t n = 1; n <= 700; ++n) {
    if (n % 3 != 0) want.push_back(n);
  }
  EXPECT_EQ(WalkForward(*b, 0), want);
  std::vector<uint32_t> back(want.rbegin(), want.rend());
  EXPECT_EQ(WalkBackward(*b), back);
  b->SeekFrom(501);
  ASSERT_TRUE(b->SeekSucceeded());
  b->LoadHeader();
  EXPECT_EQ(b->GetMessageNumber(), 502u);  // 501 is on board 2
  // Positions count records from 0, so number 502 sits at position 501 here, where numbers run
  // from 1 without gaps.
  EXPECT_EQ(b->GetCurrentPosition(), 501u);
  b->CloseArea();
}

TEST_F(HudsonRead, RewriteAndDelete) {
  kivo_test::WriteRawBase(tmp_.path(), {{1, 1, "All"}, {2, 1, "Sysop"}, {3, 1, "All"}});
  auto b = Open();
  b->SeekFrom(1);
  b->LoadHeader();
  b->PutReceivedFlag(true);
  ASSERT_EQ(b->RewriteHeader(), 0);
  b->SeekFrom(2);
  // No LoadHeader here: DeleteCurrent works from the cursor position alone.
  ASSERT_EQ(b->DeleteCurrent(), 0);
  ASSERT_EQ(b->DeleteCurrent(), 0);  // already deleted: the counts fall once
  b->CloseArea();

  kivo_test::HudsonContents c = kivo_test::ReadHudsonBase(tmp_.path());
  EXPECT_TRUE(kivo_test::CheckHudsonBase(tmp_.path()).empty())
      << ::testing::PrintToString(kivo_test::CheckHudsonBase(tmp_.path()));
  std::vector<uint8_t> to = kivo_test::ReadBytes(tmp_.Sub("msgtoidx.bbs"));
  std::vector<uint8_t> idx = kivo_test::ReadBytes(tmp_.Sub("msgidx.bbs"));
  // A name record is 36 bytes, a length byte and 35 characters, so message 2 starts at 36. An
  // index record is 3 bytes, number then board, so the number of message 2 is at 3.
  EXPECT_EQ(msgbase::GetPascalText(&to[0], 35), "* Received *");
  EXPECT_EQ(msgbase::GetPascalText(&to[36], 35), "* Deleted *");
  EXPECT_EQ(msgbase::GetU16(&idx[3]), 0xFFFF);
  EXPECT_EQ(c.messages[1].header.attributes & 1, 1);
  EXPECT_EQ(c.messages[0].header.attributes & 0x10, 0x10);
  EXPECT_EQ(c.info.total, 2);
  EXPECT_EQ(c.info.board_count[0], 2);
  EXPECT_EQ(c.info.high_number, 3);

  auto again = Open();
  EXPECT_EQ(WalkForward(*again, 0), (std::vector<uint32_t>{1, 3}));
  again->CloseArea();
}

TEST_F(HudsonRead, RewriteOfAPositionWithoutRecordWritesNothing) {
  kivo_test::WriteRawBase(tmp_.path(), {{1, 1, "All"}});
  // Taken before opening and compared after closing, so opening and closing must leave the files
  // as they were too, and a newly created file would show.
  auto before = kivo_test::Snapshot(tmp_.path());
  auto b = Open();
  b->SetCurrentPosition(5);
  EXPECT_EQ(b->RewriteHeader(), msgbase::kHudsonNoRecord);
  EXPECT_EQ(b->DeleteCurrent(), 100);  // the header cannot be read
  b->CloseArea();
  EXPECT_EQ(kivo_test::Snapshot(tmp_.path()), before);
}

TEST_F(HudsonRead, LastReadRecords) {
  kivo_test::WriteRawBase(tmp_.path(), {{1, 1, "All"}});
  auto b3 = Open(3);
  EXPECT_EQ(b3->GetLastReadFor(0), 0u);  // no file yet
  b3->PutLastReadFor(2, 42);
  EXPECT_EQ(b3->GetLastReadFor(2), 42u);
  // User 1 lies in the gap that the write for user 2 filled, user 9 past the end of the file; both
  // read as 0.
  EXPECT_EQ(b3->GetLastReadFor(1), 0u);
  EXPECT_EQ(b3->GetLastReadFor(9), 0u);
  std::vector<uint8_t> file = kivo_test::ReadBytes(tmp_.Sub("lastread.bbs"));
  // Each user has 200 boards of 2 bytes, 400 in all, so users 0 to 2 make 1200. User 2 starts at
  // 800, and board 3 is (3 - 1) * 2 = 4 bytes further.
  ASSERT_EQ(file.size(), 1200u);
  EXPECT_EQ(msgbase::GetU16(&file[800 + 4]), 42);  // user 2, board 3
  b3->CloseArea();
}

// Records that point outside the files. Read under the sanitizers, none of them
// may read out of bounds or loop for ever.
TEST_F(HudsonRead, HeadersPointingOutsideTheFiles) {
  // first_block and block_count go into the header as they are. want_error is the result after
  // BeginTextRead, max_text an upper limit on the characters that may come out: 64 * 255 = 16320
  // for a count of 200. In the last case first block plus count is 0x1FFFE, which no longer fits
  // 16 bits.
  const struct {
    const char* what;
    uint16_t first_block, block_count;
    uint8_t board;
    uint16_t want_error;
    size_t max_text;
  } cases[] = {
      {"first block past the end", 500, 2, 1, msgbase::kHudsonShortText, 0},
      {"blocks run past the end", 0, 10, 1, msgbase::kHudsonShortText, 3 * 255},
      {"more blocks than the 64 the buffer holds", 0, 200, 1, msgbase::kHudsonShortText, 64 * 255},
      {"no blocks", 0, 0, 1, 0, 0},
      {"first block at the top of the range", 0xFFFF, 0xFFFF, 1, msgbase::kHudsonShortText, 0},
  };
  for (const auto& c : cases) {
    TempDir tmp;
    kivo_test::WriteRawBase(tmp.path(), {{1, 1, "All", std::string(700, 'z')}});
    // 100 blocks of text in the file, the header rewritten with the case's counts.
    std::filesystem::resize_file(tmp.Sub("msgtxt.bbs"), 100 * 256);
    std::vector<uint8_t> text = kivo_test::ReadBytes(tmp.Sub("msgtxt.bbs"));
    // The 700 z's fill blocks 0 to 2; the blocks added by the resize are zero and would count as
    // empty. Length 255 makes them full, so a reader that ignored the limit of 64 would deliver
    // too much.
    for (size_t b = 3; b < 100; ++b) text[b * 256] = 255;
    if (std::string(c.what) == "blocks run past the end") text.resize(3 * 256);
    kivo_test::WriteBytes(tmp.Sub("msgtxt.bbs"), text);
    std::vector<uint8_t> hdr = kivo_test::ReadBytes(tmp.Sub("msghdr.bbs"));
    // Offsets 8 and 10 of the header record hold the first block and the block count. The index is
    // left alone, so SeekFrom still finds the message.
    msgbase::PutU16(&hdr[8], c.first_block);
    msgbase::PutU16(&hdr[10], c.block_count);
    hdr[26] = c.board;
    kivo_test::WriteBytes(tmp.Sub("msghdr.bbs"), hdr);

    auto b = kivo_test::MakeHudson(tmp.path());
    ASSERT_EQ(b->OpenArea(), 0) << c.what;
    b->SeekFrom(1);
    ASSERT_TRUE(b->SeekSucceeded()) << c.what;
    b->LoadHeader();
    b->BeginTextRead();
    EXPECT_EQ(b->read_error(), c.want_error) << c.what;
    std::string all;
    while (!b->TextAtEnd()) all += b->GetTextLine(255);
    EXPECT_LE(all.size(), c.max_text) << c.what;
    b->CloseArea();
  }
}

TEST_F(HudsonRead, BoardBytesZeroAnd255) {
  // WriteRawBase counts all three in the total, but only message 3 in a board counter.
  kivo_test::WriteRawBase(tmp_.path(), {{1, 0, "All"}, {2, 255, "All"}, {3, 1, "All"}});
  auto b = Open(1);
  EXPECT_EQ(WalkForward(*b, 0), (std::vector<uint32_t>{3}));
  // The header of record 1 names board 255: deleting it leaves the counters of the
  // 200 boards alone and only lowers the total.
  b->SetCurrentPosition(1);
  ASSERT_EQ(b->DeleteCurrent(), 0);
  // The board of the record's header, not the 1 the area was opened with.
  EXPECT_EQ(b->GetSubAreaNumber(), 255);
  b->CloseArea();
  kivo_test::HudsonContents c = kivo_test::ReadHudsonBase(tmp_.path());
  EXPECT_EQ(c.info.total, 2);
  EXPECT_EQ(c.info.board_count[0], 1);
}

}  // namespace
