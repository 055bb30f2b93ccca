// Reading, browsing and maintaining Ezycom boards through MsgBase.
#include <gtest/gtest.h>

#include "msgbase/area/area_factory.h"
#include "msgbase/ezycom/ezycom_base.h"
#include "msgbase/text_date.h"
#include "tests/msgbase/ezycom/ezycom_checker.h"
#include "tests/msgbase/ezycom/ezycom_test_util.h"
#include "tests/support/temp_dir.h"

namespace ezycom_test {
namespace {

using kivo_test::PathExists;
using kivo_test::WriteString;
using msgbase::EzycomHeader;
using msgbase::MsgBaseRef;

// A board of messages to the given recipients, each text "text of <i>".
void MakeBoard(const TestBase& base, uint16_t board, const std::vector<std::string>& recipients,
               const std::vector<bool>& received = {}) {
  for (size_t i = 0; i < recipients.size(); ++i) {
    Post p;
    p.to = recipients[i];
    p.lines = {"text of " + std::to_string(i + 1), "second line"};
    // received may be shorter than recipients. Entries it lacks count as not received, so the
    // default empty vector leaves all messages unreceived.
    p.received = i < received.size() && received[i];
    // A failed ASSERT leaves this helper only. The calling test goes on with a board that is too
    // short, and its own checks then fail as well.
    ASSERT_EQ(PostMessage(base.Area(board), p), 0);
  }
}

// Uses EXPECT because ASSERT returns without a value and does not compile in a function that
// returns one. The caller owns the open board and ends it with CloseMessageArea.
MsgBaseRef Open(const TestBase& base, uint16_t board) {
  MsgBaseRef ref;
  EXPECT_TRUE(msgbase::OpenMessageArea(base.Area(board), ref));
  return ref;
}

// Writes header records of the given text starts and lengths over a board with a
// text file of text_size bytes of 'x'.
void WriteRawBoard(const TestBase& base, const std::vector<std::pair<uint32_t, uint32_t>>& texts,
                   size_t text_size) {
  // The message posted here does not survive: both files of board 1 are replaced below.
  ASSERT_EQ(PostMessage(base.Area(1), Post{}), 0);  // root files
  std::string headers;
  for (auto [start, length] : texts) {
    EzycomHeader h;
    // Start and length go in as given, unchecked against text_size, so a test can point a header
    // past the end of the text file.
    h.set_text_start(start);
    h.set_text_length(length);
    h.set_to_name("All");
    headers.append(reinterpret_cast<const char*>(h.bytes()), msgbase::kEzycomHeaderSize);
  }
  WriteString(base.Path("AREA1/MSGH001.BBS"), headers);
  WriteString(base.Path("AREA1/MSGT001.BBS"), std::string(text_size, 'x'));
}

std::string ReadAllText(msgbase::MsgBase& m) {
  std::string all;
  // The bound keeps a text that never reports its end from hanging the test. It is well above the
  // 16000 characters a text can load.
  for (int guard = 0; guard < 100000; ++guard) {
    char c = m.GetTextChar();
    // The end is known only after a read has run into it, so the test follows GetTextChar and the
    // character of that last read is dropped.
    if (m.TextAtEnd()) break;
    all += c;
  }
  return all;
}

TEST(EzycomRead, HeaderAndTextComeBackAsPosted) {
  TestBase base;
  Post p;
  p.lines = {"Hello there", "", "Bye"};
  p.kind = msgbase::kMailNet;
  p.echo = true;
  p.to = "Sysop";
  p.from = "John Smith";
  p.subject = "Greetings";
  p.is_private = true;
  ASSERT_EQ(PostMessage(base.Area(1), p), 0);

  MsgBaseRef m = Open(base, 1);
  EXPECT_EQ(m->GetHighestNumber(), 1u);
  EXPECT_EQ(m->CountMessages(), 1u);
  EXPECT_EQ(m->GetSubAreaNumber(), 1);
  m->SeekFrom(1);
  ASSERT_TRUE(m->SeekSucceeded());
  m->LoadHeader();
  EXPECT_EQ(m->GetMessageNumber(), 1u);
  EXPECT_EQ(m->GetToName(), "Sysop");
  EXPECT_EQ(m->GetFromName(), "John Smith");
  EXPECT_EQ(m->GetSubject(), "Greetings");
  // This test sets no date, time or addresses, so the values expected here and below come from the
  // defaults of the test helpers.
  EXPECT_EQ(m->GetDateText(), "03-07-95");
  EXPECT_EQ(m->GetTimeText(), "17:32");
  msgbase::NetAddress a;
  m->GetOrigAddr(a);
  EXPECT_EQ(a, (msgbase::NetAddress{2, 201, 3, 0}));
  m->GetDestAddr(a);
  EXPECT_EQ(a, (msgbase::NetAddress{2, 201, 0, 0}));
  EXPECT_TRUE(m->HasLocalFlag());
  EXPECT_TRUE(m->HasPrivateFlag());
  EXPECT_FALSE(m->HasReceivedFlag());
  EXPECT_FALSE(m->HasDeletedFlag());
  EXPECT_FALSE(m->HasAuditReqFlag());
  m->SetMailKind(msgbase::kMailNet);
  EXPECT_TRUE(m->HasEchoFlag());
  m->BeginTextRead();
  EXPECT_EQ(m->GetTextLine(79), "Hello there");
  // An empty result is also what a blank line gives, so it does not mark the end by itself.
  // TextAtEnd tells the two apart, as after the fourth read below.
  EXPECT_EQ(m->GetTextLine(79), "");
  EXPECT_EQ(m->GetTextLine(79), "Bye");
  // "Bye" ended at its line end and not at the width of 79, so it does not count as wrapped.
  EXPECT_FALSE(m->LastLineWrapped());
  EXPECT_EQ(m->GetTextLine(79), "");
  EXPECT_TRUE(m->TextAtEnd());
  msgbase::CloseMessageArea(m);
}

TEST(EzycomRead, FlagsRoundTripThroughTheirBits) {
  TestBase base;
  MsgBaseRef m = Open(base, 1);
  using Setter = void (msgbase::MsgBase::*)(bool);
  using Tester = bool (msgbase::MsgBase::*)();
  // One flag: its setter and getter, and the place it must take in the file, as a byte offset
  // within the 186-byte header record and the bit in that byte.
  struct Flag {
    Setter put;
    Tester has;
    size_t offset;
    uint8_t mask;
  };
  const Flag flags[] = {
      {&msgbase::MsgBase::PutLocalFlag, &msgbase::MsgBase::HasLocalFlag, 30, 0x40},
      {&msgbase::MsgBase::PutReceivedFlag, &msgbase::MsgBase::HasReceivedFlag, 30, 0x10},
      {&msgbase::MsgBase::PutPrivateFlag, &msgbase::MsgBase::HasPrivateFlag, 30, 0x08},
      {&msgbase::MsgBase::PutCrashFlag, &msgbase::MsgBase::HasCrashFlag, 31, 0x08},
      {&msgbase::MsgBase::PutKillSentFlag, &msgbase::MsgBase::HasKillSentFlag, 31, 0x01},
      {&msgbase::MsgBase::PutSentFlag, &msgbase::MsgBase::HasSentFlag, 31, 0x02},
      {&msgbase::MsgBase::PutFileAttachFlag, &msgbase::MsgBase::HasFileAttachFlag, 31, 0x04},
      {&msgbase::MsgBase::PutReceiptReqFlag, &msgbase::MsgBase::HasReceiptReqFlag, 31, 0x20},
      {&msgbase::MsgBase::PutIsReceiptFlag, &msgbase::MsgBase::HasIsReceiptFlag, 31, 0x80},
      {&msgbase::MsgBase::PutFileReqFlag, &msgbase::MsgBase::HasFileReqFlag, 31, 0x10},
  };
  // One message per flag, in table order, so record i must carry the bit of flags[i] and nothing
  // else.
  for (const Flag& f : flags) {
    m->BeginNewMessage();
    ((*m).*f.put)(true);
    m->PutAuditReqFlag(true);  // no bit in this format
    ASSERT_EQ(m->SaveMessage(), 0);
  }
  m->SeekFrom(1);
  for (const Flag& f : flags) {
    SCOPED_TRACE(m->GetMessageNumber());
    m->LoadHeader();
    EXPECT_TRUE(((*m).*f.has)());
    EXPECT_FALSE(m->HasAuditReqFlag());
    ((*m).*f.put)(false);
    // The flag is cleared in memory only. Without RewriteHeader the file keeps its bit, which the
    // byte checks after the close depend on.
    EXPECT_FALSE(((*m).*f.has)());
    m->SeekForward();
  }
  msgbase::CloseMessageArea(m);
  std::string h = FileBytes(base.Path("AREA1/MSGH001.BBS"));
  for (size_t i = 0; i < std::size(flags); ++i) {
    // Record i starts at i * 186, so for i = 3 the two flag bytes are 588 and 589. The uint8_t
    // copies matter: where char is signed, 0x80 taken straight from the string would compare as
    // -128.
    uint8_t msg = h[i * 186 + 30], net = h[i * 186 + 31];
    EXPECT_EQ(flags[i].offset == 30 ? msg : net, flags[i].mask) << i;
    // The other flag byte must be zero, which catches a setter that also touches a bit of the
    // neighbouring byte.
    EXPECT_EQ(flags[i].offset == 30 ? net : msg, 0) << i;
  }
}

// Message numbers are record positions. Deleting marks a record without renumbering those after
// it, so seeks step onto it like any other.
TEST(EzycomRead, SeeksStandOnEveryRecordDeletedOrNot) {
  TestBase base;
  MakeBoard(base, 1, {"A", "B", "C"});
  MsgBaseRef m = Open(base, 1);
  m->SeekFrom(2);
  m->DeleteCurrent();

  m->SeekFrom(1);
  EXPECT_TRUE(m->SeekSucceeded());
  EXPECT_EQ(m->GetMessageNumber(), 1u);
  m->SeekForward();
  EXPECT_EQ(m->GetMessageNumber(), 2u);  // deleted, still a message number
  m->LoadHeader();
  EXPECT_TRUE(m->HasDeletedFlag());
  m->SeekForward();
  EXPECT_TRUE(m->SeekSucceeded());
  EXPECT_EQ(m->GetMessageNumber(), 3u);
  m->SeekForward();
  EXPECT_FALSE(m->SeekSucceeded());
  // The failed step does not move the reported number past the last record.
  EXPECT_EQ(m->GetMessageNumber(), 3u);
  // Back from behind the end lands on a message again.
  m->SeekBackward();
  EXPECT_TRUE(m->SeekSucceeded());
  // The step back counts from 3, where the failed step forward left the number, so it gives 2.
  EXPECT_EQ(m->GetMessageNumber(), 2u);
  m->SetCurrentPosition(1);
  EXPECT_EQ(m->GetCurrentPosition(), 1u);
  m->SeekBackward();
  EXPECT_FALSE(m->SeekSucceeded());
  // Stepping back from the first message fails and leaves the number at 0, unlike the failed step
  // at the other end.
  EXPECT_EQ(m->GetMessageNumber(), 0u);
  m->SetCurrentPosition(1000);
  m->SeekBackward();
  EXPECT_TRUE(m->SeekSucceeded());
  // A position far behind the end is brought back to the board first: one step back from 1000
  // gives the last message, 3, and not 999.
  EXPECT_EQ(m->GetMessageNumber(), 3u);
  m->SeekFrom(0);
  EXPECT_TRUE(m->SeekSucceeded());
  // 0 is taken as a start before the first message and finds message 1, while 4, one past the
  // last, finds nothing.
  EXPECT_EQ(m->GetMessageNumber(), 1u);
  m->SeekFrom(4);
  EXPECT_FALSE(m->SeekSucceeded());
  EXPECT_EQ(m->GetHighestActiveNumber(), 3u);
  msgbase::CloseMessageArea(m);
}

TEST(EzycomRead, EmptyBoard) {
  TestBase base;
  MsgBaseRef m = Open(base, 1);  // created empty
  EXPECT_EQ(m->CountMessages(), 0u);
  EXPECT_EQ(m->GetHighestNumber(), 0u);
  m->SeekFrom(1);
  EXPECT_FALSE(m->SeekSucceeded());
  EXPECT_EQ(m->GetHighestActiveNumber(), 0u);
  m->FindToNameFirst("All", "Sysop");
  EXPECT_FALSE(m->FindToNameSucceeded());
  // With no current message, deleting and rewriting report success but must write nothing. The
  // header file is still empty at the end.
  EXPECT_EQ(m->DeleteCurrent(), 0);
  EXPECT_EQ(m->RewriteHeader(), 0);
  msgbase::CloseMessageArea(m);
  EXPECT_EQ(FileBytes(base.Path("AREA1/MSGH001.BBS")), "");
}

TEST(EzycomRead, NameSearchIgnoresCaseAndSkipsReceivedMail) {
  TestBase base;
  MakeBoard(base, 1, {"All", "sysop", "John", "SYSOP", "Sysop", "Mary"},
            {false, false, false, false, true, false});
  MsgBaseRef m = Open(base, 1);
  std::vector<uint32_t> found;
  // FindToNameFirst sets both names and makes the first search, FindToNameNext goes on from the
  // message found, and FindToNameSucceeded has to be asked after either.
  for (m->FindToNameFirst("Sysop", "mary"); m->FindToNameSucceeded(); m->FindToNameNext()) {
    found.push_back(m->GetMessageNumber());
  }
  // A message matches if it is to either name, in any case: 2 and 4 by the first, 6 by the second.
  // Message 5 is to Sysop too but is already received, so it is passed over.
  EXPECT_EQ(found, (std::vector<uint32_t>{2, 4, 6}));
  msgbase::CloseMessageArea(m);
}

TEST(EzycomRead, DeleteSetsOnlyTheBitAndKeepsTheText) {
  TestBase base;
  MakeBoard(base, 1, {"A", "B"});
  const std::string text = FileBytes(base.Path("AREA1/MSGT001.BBS"));
  std::string before = FileBytes(base.Path("AREA1/MSGH001.BBS"));
  MsgBaseRef m = Open(base, 1);
  m->SeekFrom(1);
  m->LoadHeader();  // the header in memory is message 1's
  // Only the position moves, with no LoadHeader. Were DeleteCurrent to write the header in memory,
  // record 2 would turn into a copy of message 1.
  m->SetCurrentPosition(2);
  EXPECT_EQ(m->DeleteCurrent(), 0);
  msgbase::CloseMessageArea(m);
  std::string after = FileBytes(base.Path("AREA1/MSGH001.BBS"));
  // Byte 186 + 30 = 216 is the flag byte of the second record, and 0x01 is its deleted bit. With
  // that one bit set, the old file must equal the new one byte for byte.
  before[186 + 30] = static_cast<char>(before[186 + 30] | 0x01);
  EXPECT_EQ(after, before);
  EXPECT_EQ(FileBytes(base.Path("AREA1/MSGT001.BBS")), text);
}

TEST(EzycomRead, RewriteHeaderWritesTheCurrentRecordOnly) {
  TestBase base;
  MakeBoard(base, 1, {"A", "B", "C"});
  MsgBaseRef m = Open(base, 1);
  m->SeekFrom(2);
  m->LoadHeader();
  m->PutSubject("Changed");
  m->PutReceivedFlag(true);
  EXPECT_EQ(m->RewriteHeader(), 0);
  m->SetCurrentPosition(4);  // outside the board: nothing is written
  EXPECT_EQ(m->RewriteHeader(), 0);
  msgbase::CloseMessageArea(m);
  std::vector<BoardMessage> board = ReadBoard(base.root(), 1);
  ASSERT_EQ(board.size(), 3u);
  EXPECT_EQ(board[0].header.subject(), "Statistics");
  EXPECT_EQ(board[1].header.subject(), "Changed");
  // The recipient was not changed, so it must come back from the loaded header along with the new
  // subject.
  EXPECT_EQ(board[1].header.to_name(), "B");
  EXPECT_EQ(board[2].header.subject(), "Statistics");
  // The length is given because the stored text ends in a NUL, which a plain literal would lose: 9
  // + 1 + 11 + 1 characters and the NUL make 23.
  EXPECT_EQ(board[1].text, std::string("text of 2\rsecond line\r\0", 23));
  CheckOptions received_since;
  received_since.index_exact = false;  // the index still names message 2
  EXPECT_TRUE(CheckBoard(base.root(), 1, received_since).empty());
}

TEST(EzycomRead, TextsAreLoadedWithinTheirBounds) {
  // One header and what reading it must give. A length is cut to 16000 and to what the file still
  // holds, so start 100 with length 5000 in 1000 bytes leaves 900 characters and no error. A start
  // at or behind the end is error 400 with an empty text.
  struct Case {
    const char* name;
    uint32_t start, length;
    size_t text_size;
    uint16_t error;
    size_t chars;  // characters GetTextChar hands out
  };
  const Case cases[] = {
      {"length 20000 loads 16000", 0, 20000, 20000, 0, 16000},
      {"length past the end of the file", 100, 5000, 1000, 0, 900},
      {"start at the end of the file", 1000, 10, 1000, 400, 0},
      {"start behind the end", 5000, 10, 1000, 400, 0},
      {"start with the top bit set", 0x80000000u, 10, 1000, 400, 0},
      {"length 0", 10, 0, 1000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBase base;
    // Message 1 is a plain five-character text, and message 2 is the case under test.
    WriteRawBoard(base, {{0, 5}, {c.start, c.length}}, c.text_size);
    MsgBaseRef ref = Open(base, 1);
    // last_error is reached through the Ezycom class, so the cast relies on the area having opened
    // as an Ezycom board.
    auto* m = static_cast<msgbase::EzycomBase*>(ref.get());
    m->SeekFrom(1);
    m->LoadHeader();
    m->BeginTextRead();
    // This leaves five characters behind from message 1. If a failed or empty load of message 2
    // did not reset the text, they would turn up again in its place.
    EXPECT_EQ(ReadAllText(*m), "xxxxx");  // an earlier text, loaded first
    m->SeekForward();
    m->LoadHeader();
    m->BeginTextRead();
    EXPECT_EQ(m->last_error(), c.error);
    std::string text = ReadAllText(*m);
    EXPECT_EQ(text, std::string(c.chars, 'x'));
    EXPECT_TRUE(m->TextAtEnd());
    EXPECT_EQ(m->GetTextLine(79), "");
    msgbase::CloseMessageArea(ref);
  }
}

TEST(EzycomRead, TextPositionCanBeKeptAndRestored) {
  TestBase base;
  MakeBoard(base, 1, {"A"});
  MsgBaseRef m = Open(base, 1);
  m->SeekFrom(1);
  m->LoadHeader();
  m->BeginTextRead();
  EXPECT_EQ(m->GetTextLine(79), "text of 1");
  // Taken between two lines, the position stands at the start of the second, so restoring it must
  // give that same line once more.
  uint32_t at = m->GetTextPosition();
  EXPECT_EQ(m->GetTextLine(79), "second line");
  m->SetTextPosition(at);
  EXPECT_EQ(m->GetTextLine(79), "second line");
  // A value this close to the top of 32 bits would wrap round to a small one if a little were
  // added before the bounds check.
  m->SetTextPosition(0xFFFFFFF0u);  // far outside the buffer
  EXPECT_EQ(m->GetTextChar(), 0);
  EXPECT_TRUE(m->TextAtEnd());
  msgbase::CloseMessageArea(m);
}

TEST(EzycomRead, DamagedHeaderFileIsReadInWholeRecordsOnly) {
  TestBase base;
  MakeBoard(base, 1, {"A", "B"});
  std::string h = FileBytes(base.Path("AREA1/MSGH001.BBS"));
  // Two records of 186 bytes and 50 stray bytes make 422, which holds two whole records. The rest
  // must neither be counted nor searched.
  WriteString(base.Path("AREA1/MSGH001.BBS"), h + std::string(50, '\xFF'));
  MsgBaseRef m = Open(base, 1);
  EXPECT_EQ(m->CountMessages(), 2u);
  EXPECT_EQ(m->GetHighestNumber(), 2u);
  m->FindToNameFirst("B", "");
  EXPECT_TRUE(m->FindToNameSucceeded());
  EXPECT_EQ(m->GetMessageNumber(), 2u);
  m->FindToNameNext();
  EXPECT_FALSE(m->FindToNameSucceeded());
  msgbase::CloseMessageArea(m);
}

TEST(EzycomLastRead, WithoutInstallationSettingsNothingIsTouched) {
  TestBase base;
  MakeBoard(base, 1, {"A"});
  MsgBaseRef m = Open(base, 1);
  // 65535 is the answer for no last-read message, here because no installation directory has been
  // set.
  EXPECT_EQ(m->GetLastReadFor(0), 65535u);
  m->PutLastReadFor(0, 57);
  msgbase::CloseMessageArea(m);
  EXPECT_FALSE(PathExists(base.Path("LASTCOMB.BBS")));
}

TEST(EzycomLastRead, WordsOfUsersAndBoards) {
  TestBase base;
  kivo_test::TempDir sys;
  const uint32_t record = 2200;  // room for boards 1..1024
  WriteString(sys.Sub("LastComb.Bbs"), std::string(3 * record, '\0'));
  // offset is where the word of this user and board must lie in the file.
  struct Case {
    uint16_t board;
    uint32_t user, number;
    size_t offset;
  };
  // The offsets follow user * record + 2 * (board + (board - 1) / 16), with one extra word ahead
  // of each 16 boards. Board 17 gives word 17 + 1 = 18 at byte 36, and board 150 gives 150 + 9 =
  // 159. The last case stores number 0, which must stay distinct from none read.
  const Case cases[] = {{1, 0, 57, 2}, {17, 0, 3, 36}, {17, 2, 9, 2 * record + 36}, {150, 1, 0, record + 2 * 159}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    MsgBaseRef ref = Open(base, c.board);
    auto* m = static_cast<msgbase::EzycomBase*>(ref.get());
    m->SetLastReadSettings(sys.path(), record);
    EXPECT_EQ(m->GetLastReadFor(c.user), 65535u);  // 0 stored: none read
    m->PutLastReadFor(c.user, c.number);
    EXPECT_EQ(m->GetLastReadFor(c.user), c.number);
    // The file holds the number plus one, so 57 is stored as 58 and 0 as 1. That keeps a zero word
    // free to mean none.
    EXPECT_EQ(WordAt(FileBytes(sys.Sub("LastComb.Bbs")), c.offset), c.number + 1);
    msgbase::CloseMessageArea(ref);
  }
  // Only the four words changed.
  std::string bytes = FileBytes(sys.Sub("LastComb.Bbs"));
  size_t nonzero = 0;
  for (char b : bytes) nonzero += b != 0;
  // The stored values 58, 4, 10 and 1 each fit in the low byte of their word, so four nonzero
  // bytes are the most there can be.
  EXPECT_LE(nonzero, 4u);

  // A user behind the end of the file reads as none and is not written there by a
  // short record length that would reach into the next user's record.
  MsgBaseRef ref = Open(base, 17);
  auto* m = static_cast<msgbase::EzycomBase*>(ref.get());
  m->SetLastReadSettings(sys.path(), record);
  // User 10 would start at byte 22000, while the file has three records, 6600 bytes.
  EXPECT_EQ(m->GetLastReadFor(10), 65535u);
  // With 36-byte records, the word of board 17 at bytes 36 and 37 would fall into the record of
  // user 1, so the write below must leave the file as it was.
  m->SetLastReadSettings(sys.path(), 36);
  m->PutLastReadFor(0, 5);
  EXPECT_EQ(FileBytes(sys.Sub("LastComb.Bbs")), bytes);
  msgbase::CloseMessageArea(ref);
}

}  // namespace
}  // namespace ezycom_test
