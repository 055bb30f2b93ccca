// The reading side: cursor and numbers, headers and text (control information
// skipped), the name search, rewriting a header, deleting, last-read entries.
#include <gtest/gtest.h>

#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_hash.h"
#include "tests/msgbase/squish/squish_checker.h"
#include "tests/msgbase/squish/squish_test_util.h"
#include "tests/support/temp_dir.h"

namespace squish_test {
namespace {

using msgbase::SquishHash;

// Each test gets its own empty directory and creates an area there under the path base_, to which
// the file endings .sqd, .sqi and .sql are added. Messages are mostly posted through PostTo, then
// read by an object from OpenSquish, while CheckSquishArea judges the files from the path alone.
class SquishReadTest : public ::testing::Test {
 protected:
  void ExpectClean() {
    SquishCheck c = CheckSquishArea(base_);
    EXPECT_TRUE(c.ok()) << c.Report();
    EXPECT_EQ(c.unchained_frames, 0u);
  }
  // PostOnce gets just the path, so a call made while a test holds an open object acts as a second
  // writer. A failing ASSERT leaves only this helper, not the calling test.
  void PostTo(const std::string& to, const std::string& line = "Hello") {
    PostSpec spec;
    spec.to = to;
    spec.lines = {line};
    ASSERT_EQ(PostOnce(base_, spec), 0);
  }
  TestClock clock_;
  // Has to stay ahead of base_, whose initializer calls dir_.Sub: members are built in the order
  // of their declaration.
  kivo_test::TempDir dir_;
  std::string base_ = dir_.Sub("area");
};

TEST_F(SquishReadTest, ReadsBackWhatWasPosted) {
  CreateSquish(base_);
  PostSpec spec;
  spec.from = "Kivo";
  spec.to = "Sysop";
  spec.subject = "Daily statistics";
  spec.lines = {"First line", "", "abc defghij klm"};
  spec.orig = {2, 201, 3, 4};
  spec.dest = {1, 2, 3, 0};
  spec.is_private = true;
  ASSERT_EQ(PostOnce(base_, spec), 0);

  auto s = OpenSquish(base_);
  s->SeekFrom(1);
  ASSERT_TRUE(s->SeekSucceeded());
  s->LoadHeader();
  EXPECT_EQ(s->status(), 0);
  EXPECT_EQ(s->GetMessageNumber(), 1u);
  EXPECT_EQ(s->GetDisplayNumber(), 1u);
  EXPECT_EQ(s->GetFromName(), "Kivo");
  EXPECT_EQ(s->GetToName(), "Sysop");
  EXPECT_EQ(s->GetSubject(), "Daily statistics");
  EXPECT_EQ(s->GetDateText(), "03-07-95");
  EXPECT_EQ(s->GetTimeText(), "14:07:00");
  EXPECT_TRUE(s->HasPrivateFlag());
  EXPECT_TRUE(s->HasLocalFlag());
  EXPECT_FALSE(s->HasEchoFlag());
  EXPECT_EQ(s->GetCost(), 0);
  EXPECT_EQ(s->GetSubAreaNumber(), 0);
  msgbase::NetAddress a;
  s->GetOrigAddr(a);
  EXPECT_EQ(a, (msgbase::NetAddress{2, 201, 3, 4}));
  s->GetDestAddr(a);
  EXPECT_EQ(a, (msgbase::NetAddress{1, 2, 3, 0}));

  s->BeginTextRead();
  EXPECT_EQ(s->GetTextLine(79), "First line");
  EXPECT_FALSE(s->LastLineWrapped());
  // An empty line in the text and the end of the text both come back as "", so a caller needs
  // TextAtEnd to tell them apart.
  EXPECT_EQ(s->GetTextLine(79), "");
  // Wrapped at 10: the line keeps its last blank, the rest follows.
  EXPECT_EQ(s->GetTextLine(10), "abc ");
  EXPECT_TRUE(s->LastLineWrapped());
  // The blank after "defghij" makes 8 characters; "klm" would bring the line to 11, over the limit
  // of 10.
  EXPECT_EQ(s->GetTextLine(10), "defghij ");
  EXPECT_TRUE(s->LastLineWrapped());
  EXPECT_EQ(s->GetTextLine(10), "klm");
  EXPECT_FALSE(s->LastLineWrapped());
  // Returning the last line does not yet signal the end; that takes one more read, which finds
  // nothing.
  EXPECT_FALSE(s->TextAtEnd());
  EXPECT_EQ(s->GetTextLine(79), "");
  EXPECT_TRUE(s->TextAtEnd());
}

TEST_F(SquishReadTest, ControlInformationIsSkipped) {
  CreateSquish(base_);
  PostSpec spec;
  // The first control item has 17 bytes and the second 7, together the 24 written into the frame
  // below.
  spec.raw = std::string("\x01MSGID: 2:201/0 1\x01PID: X") + "Body\r";
  ASSERT_EQ(PostOnce(base_, spec), 0);
  // As another program writes it: the first 24 bytes of the room behind the
  // header are control information.
  WriteU32At(base_ + ".sqd", 256 + 20, 24);
  auto s = OpenSquish(base_);
  s->SeekFrom(1);
  s->LoadHeader();
  s->BeginTextRead();
  // Positions count from 1, so behind 24 skipped bytes the text begins at 25.
  EXPECT_EQ(s->GetTextPosition(), 25u);
  EXPECT_EQ(s->GetTextLine(79), "Body");
  EXPECT_EQ(s->GetTextLine(79), "");
  EXPECT_TRUE(s->TextAtEnd());
}

// With a maximum of 3, five posts leave the unique ids 3, 4 and 5. Positions are given as these
// ids, while display numbers count the messages present from 1, so id 4 is shown as 2.
TEST_F(SquishReadTest, CursorMovesOverPositionsAndGivesUniqueIds) {
  CreateSquish(base_, 3);
  for (int i = 0; i < 5; ++i) PostTo("All", "Message " + std::to_string(i + 1));
  auto s = OpenSquish(base_);
  EXPECT_EQ(s->GetHighestNumber(), 5u);
  EXPECT_EQ(s->CountMessages(), 3u);
  s->SeekFrom(1);  // the oldest were purged: the first that is left
  ASSERT_TRUE(s->SeekSucceeded());
  EXPECT_EQ(s->GetMessageNumber(), 3u);
  EXPECT_EQ(s->GetCurrentPosition(), 3u);
  EXPECT_EQ(s->GetDisplayNumber(), 1u);
  s->SeekFrom(4);
  EXPECT_EQ(s->GetDisplayNumber(), 2u);
  s->LoadHeader();
  s->BeginTextRead();
  EXPECT_EQ(s->GetTextLine(79), "Message 4");
  s->SeekForward();
  EXPECT_EQ(s->GetMessageNumber(), 5u);
  // Stepping past the last message is a state of its own: the seek fails and the number reads
  // 0xFFFFFFFF until the cursor is set again.
  s->SeekForward();
  EXPECT_FALSE(s->SeekSucceeded());
  EXPECT_EQ(s->GetMessageNumber(), 0xFFFFFFFFu);
  s->SetCurrentPosition(5);
  EXPECT_EQ(s->GetMessageNumber(), 5u);
  s->SeekFrom(6);
  EXPECT_FALSE(s->SeekSucceeded());
  // A failed seek beyond the end still leaves the cursor behind the last message, so one step back
  // lands on 5.
  s->SeekBackward();
  EXPECT_EQ(s->GetMessageNumber(), 5u);
  s->SeekFrom(1);
  s->SeekBackward();
  EXPECT_FALSE(s->SeekSucceeded());
  // A second step back from before the first message must stay there, with display number 0, and
  // not wrap round to the end.
  s->SeekBackward();
  EXPECT_EQ(s->GetDisplayNumber(), 0u);
  EXPECT_EQ(s->GetHighestActiveNumber(), 5u);
  // Outside the index nothing is loaded.
  s->SeekFrom(9);
  s->LoadHeader();
  EXPECT_NE(s->status(), 0);
  EXPECT_EQ(s->GetToName(), "");
}

TEST_F(SquishReadTest, NameSearchAndARewrittenReceivedMessage) {
  CreateSquish(base_);
  PostTo("Sysop");
  PostTo("All");
  PostTo("sysop");
  PostTo("Other Sysop");
  auto s = OpenSquish(base_);
  // Either name may match, whatever its case, but only as a whole: "Other Sysop" is not found.
  s->FindToNameFirst("SYSOP", "Nobody");
  ASSERT_TRUE(s->FindToNameSucceeded());
  EXPECT_EQ(s->GetMessageNumber(), 1u);
  s->FindToNameNext();
  ASSERT_TRUE(s->FindToNameSucceeded());
  EXPECT_EQ(s->GetMessageNumber(), 3u);
  s->FindToNameNext();
  EXPECT_FALSE(s->FindToNameSucceeded());

  // Mark the first one received: its index hash becomes 0 and the search passes it.
  s->FindToNameFirst("sysop", "");
  ASSERT_EQ(s->GetMessageNumber(), 1u);
  // No LoadHeader is called here: finding the message is enough to change its header and write it
  // back.
  s->PutReceivedFlag(true);
  ASSERT_EQ(s->RewriteHeader(), 0);
  EXPECT_EQ(ReadU32At(base_ + ".sqi", 8), 0u);
  // Index entries are 12 bytes long with the hash at offset 8, so the second is read at 20 and the
  // third at 32. Both must be untouched by the rewrite of the first.
  EXPECT_EQ(ReadU32At(base_ + ".sqi", 12 + 8), SquishHash("All"));
  EXPECT_EQ(ReadU32At(base_ + ".sqi", 24 + 8), SquishHash("sysop"));
  // The first frame starts at 256 and its header takes 28 bytes, which puts the message's
  // attribute word at 284; 0x4 is the received bit.
  EXPECT_EQ(ReadU32At(base_ + ".sqd", 284) & 0x4, 0x4u);
  s->FindToNameFirst("Sysop", "");
  ASSERT_TRUE(s->FindToNameSucceeded());
  EXPECT_EQ(s->GetMessageNumber(), 3u);
  ExpectClean();

  // And back: the hash of the recipient returns.
  s->SeekFrom(1);
  s->LoadHeader();
  s->PutReceivedFlag(false);
  ASSERT_EQ(s->RewriteHeader(), 0);
  EXPECT_EQ(ReadU32At(base_ + ".sqi", 8), SquishHash("Sysop"));
}

TEST_F(SquishReadTest, RewriteHeaderLeavesTheChainAsOtherWritersLeftIt) {
  CreateSquish(base_, 3);
  PostTo("A");
  PostTo("B");
  auto reader = OpenSquish(base_);
  reader->SeekFrom(2);
  reader->LoadHeader();  // the last message: its next link is 0 as loaded
  PostTo("C");           // another writer links a frame behind it
  // Writing the frame back as loaded, with its next link of 0, would cut C off from the chain.
  reader->PutSubject("Changed");
  ASSERT_EQ(reader->RewriteHeader(), 0);
  SquishCheck c = CheckSquishArea(base_);
  ASSERT_TRUE(c.ok()) << c.Report();
  ASSERT_EQ(c.messages.size(), 3u);
  EXPECT_EQ(c.messages[1].subject, "Changed");

  // A message purged by another writer, its frame given to another message, is
  // not written over.
  reader->SeekFrom(1);
  reader->LoadHeader();
  PostTo("D", "new owner of the frame");  // purges message 1; its frame is free
  PostSpec small = TextOf(2, "E");        // reuses that frame
  ASSERT_EQ(PostOnce(base_, small), 0);
  std::vector<std::vector<uint8_t>> before = AreaFiles(base_);
  reader->PutSubject("Stale");
  // The header held in memory belongs to a message that is gone. The rewrite has to notice this
  // before its first write, as the files are compared byte for byte afterwards.
  EXPECT_EQ(reader->RewriteHeader(), msgbase::kSquishErrDamaged);
  EXPECT_EQ(AreaFiles(base_), before);
  ExpectClean();
}

// The order of the steps matters: each deletion leaves the chain so that the next id is in the
// place named beside it. Ids are not renumbered, so they stay valid from step to step.
TEST_F(SquishReadTest, DeleteCurrentRelinksTheChainAndFreesTheFrame) {
  CreateSquish(base_);
  for (const char* to : {"A", "B", "C", "D"}) PostTo(to);
  auto s = OpenSquish(base_);
  struct Step {
    uint32_t unique_id;
    std::vector<std::string> left;
  } steps[] = {
      {2, {"A", "C", "D"}},  // the middle
      {1, {"C", "D"}},       // the first
      {4, {"C"}},            // the last
      {3, {}},               // the only one
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("unique id " + std::to_string(step.unique_id));
    s->SeekFrom(step.unique_id);
    s->LoadHeader();
    // A seek to a missing id moves on to the next higher one, so without this check a wrong
    // message could be deleted.
    ASSERT_EQ(s->GetMessageNumber(), step.unique_id);
    ASSERT_EQ(s->DeleteCurrent(), 0);
    SquishCheck c = CheckSquishArea(base_);
    ASSERT_TRUE(c.ok()) << c.Report();
    std::vector<std::string> left;
    for (const SquishMessageImage& m : c.messages) left.push_back(m.to);
    EXPECT_EQ(left, step.left);
    // Deleting neither adds nor loses frames: of the four, those without a message must all be
    // free, 1 after the first step and 4 after the last.
    EXPECT_EQ(c.free_frames.size(), 4 - step.left.size());
  }
  // Offsets 104 and 108 of the base header hold the first and last frame of the message chain;
  // both must be 0 when no message is left.
  EXPECT_EQ(ReadU32At(base_ + ".sqd", 104), 0u);
  EXPECT_EQ(ReadU32At(base_ + ".sqd", 108), 0u);
  // A post into the emptied area takes a freed frame and starts a new chain.
  PostSpec spec = TextOf(3, "New");
  ASSERT_EQ(PostOnce(base_, spec), 0);
  SquishCheck c = CheckSquishArea(base_);
  ASSERT_TRUE(c.ok()) << c.Report();
  EXPECT_EQ(c.messages.size(), 1u);
  // Ids go on after 4 although the area was empty; a deleted message's id is not given out again.
  EXPECT_EQ(c.messages[0].unique_id, 5u);
  EXPECT_EQ(c.free_frames.size(), 3u);
}

TEST_F(SquishReadTest, UnderItsOwnLockTheObjectReadsWhatItHasNotWrittenBackYet) {
  CreateSquish(base_, 4);
  for (const char* to : {"A", "B", "C"}) PostTo(to);
  auto s = OpenSquish(base_);
  ASSERT_TRUE(s->LockArea());
  PostSpec d, e;
  d.to = "D";
  e.to = "E";
  // D fills the area to its maximum of 4, and E then pushes out A. Until the lock is released the
  // index file keeps its three 12-byte entries, 36 bytes, while the object already shows ids 2 to
  // 5.
  ASSERT_EQ(Post(*s, d), 0);
  ASSERT_EQ(Post(*s, e), 0);  // purges A
  std::vector<uint32_t> ids;
  for (s->SeekFrom(0); s->SeekSucceeded(); s->SeekForward()) ids.push_back(s->GetMessageNumber());
  EXPECT_EQ(ids, (std::vector<uint32_t>{2, 3, 4, 5}));
  s->FindToNameFirst("E", "");
  ASSERT_TRUE(s->FindToNameSucceeded());
  EXPECT_EQ(s->GetMessageNumber(), 5u);
  // Nothing of it is in the files yet; the release writes it all.
  EXPECT_EQ(kivo_test::ReadBytes(base_ + ".sqi").size(), 36u);
  ASSERT_TRUE(s->UnlockArea());
  EXPECT_EQ(s->status(), 0);
  SquishCheck c = CheckSquishArea(base_);
  ASSERT_TRUE(c.ok()) << c.Report();
  EXPECT_EQ(c.messages.size(), 4u);
  EXPECT_EQ(c.messages.back().to, "E");
}

// The .sql file is an array of 4-byte entries indexed by the number passed in. Writing entry 10
// extends it to 11 entries, 44 bytes, and the skipped ones read as 0, as does an entry past the
// end.
TEST_F(SquishReadTest, LastReadEntries) {
  CreateSquish(base_);
  auto s = OpenSquish(base_);
  EXPECT_EQ(s->GetLastReadFor(0), 0u);
  EXPECT_EQ(s->GetLastReadFor(10), 0u);
  s->PutLastReadFor(10, 1234);
  EXPECT_EQ(kivo_test::ReadBytes(base_ + ".sql").size(), 44u);
  EXPECT_EQ(s->GetLastReadFor(10), 1234u);
  EXPECT_EQ(s->GetLastReadFor(9), 0u);
  EXPECT_EQ(s->GetLastReadFor(11), 0u);
  // Entry 2 lies inside the file at offset 8, so the size stays 44 and entry 10 at offset 40 keeps
  // its value.
  s->PutLastReadFor(2, 7);
  EXPECT_EQ(kivo_test::ReadBytes(base_ + ".sql").size(), 44u);
  EXPECT_EQ(s->GetLastReadFor(2), 7u);
  EXPECT_EQ(ReadU32At(base_ + ".sql", 8), 7u);
  EXPECT_EQ(ReadU32At(base_ + ".sql", 40), 1234u);
}

}  // namespace
}  // namespace squish_test
