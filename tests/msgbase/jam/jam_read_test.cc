// The JAM reading side on real files: the cursor, loading headers with their
// control lines, reading text, searching by recipient, rewriting, deleting,
// last-read records, and damaged files read within their bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_crc.h"
#include "msgbase/text_date.h"
#include "tests/msgbase/jam/jam_checker.h"
#include "tests/msgbase/jam/jam_test_util.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

using jam_test::CheckJamArea;
using jam_test::LoadJamArea;
using jam_test::OpenJam;
using jam_test::Post;
using jam_test::PostSpec;
using jam_test::WithLines;

// Every line of the loaded message's text, control lines first.
std::vector<std::string> AllLines(JamBase& jam, uint16_t max = 79) {
  // Reads the message loaded last, so LoadHeader comes first. The guard turns a text that never
  // ends into a failed check instead of a hanging test.
  std::vector<std::string> lines;
  jam.BeginTextRead();
  for (int guard = 0; guard < 100000 && !jam.TextAtEnd(); ++guard) {
    lines.push_back(jam.GetTextLine(max));
  }
  EXPECT_TRUE(jam.TextAtEnd()) << "the text never ended";
  return lines;
}

// The numbers the cursor visits going forward from `from`.
std::vector<uint32_t> Forward(JamBase& jam, uint32_t from) {
  // Each stop is loaded because GetMessageNumber tells the loaded message, not the cursor. When
  // the walk runs out, the cursor stays past the end with SeekSucceeded false. The size check
  // stops a cursor that goes round in circles.
  std::vector<uint32_t> numbers;
  for (jam.SeekFrom(from); jam.SeekSucceeded(); jam.SeekForward()) {
    jam.LoadHeader();
    numbers.push_back(jam.GetMessageNumber());
    if (numbers.size() > 100000) break;
  }
  return numbers;
}

class JamReadTest : public ::testing::Test {
 protected:
  // The order of these members matters. cwd_ needs the path of dir_, and since members are
  // destroyed in reverse, the process leaves the directory before it is removed.
  kivo_test::TempDir dir_;
  jam_test::TestClock clock_{2026, 3, 4, 10, 20, 30};
  jam_test::ScopedCwd cwd_{dir_.path()};
  std::string base_ = dir_.Sub("area");
};

// The first block closes the area and drops its object, so everything checked afterwards comes
// from the files and not from memory.
TEST_F(JamReadTest, LoadedMessageGivesBackWhatWasPosted) {
  {
    auto jam = OpenJam(base_);
    PostSpec spec;
    // Control and ordinary lines are mixed on purpose. Reading gives the three control lines
    // first, in their own order, then the text with its empty line kept.
    spec.lines = {"\x01MSGID: 2:201/3 0badcafe", "Hello world", "\x01PID: Kivo", "",
                  "\x01TZUTC: 0100", "last line"};
    spec.kind = 2;
    spec.from = "Kivo Stats";
    spec.to = "Sysop";
    spec.subject = "Daily report";
    spec.is_private = true;
    spec.date = "12-31-79";
    spec.time = "09:05:02";
    spec.orig = {2, 201, 3, 0};
    spec.dest = {1, 234, 56, 7};
    ASSERT_EQ(Post(*jam, spec), 0);
    jam->CloseArea();
  }
  auto jam = OpenJam(base_);
  jam->SeekFrom(0);
  ASSERT_TRUE(jam->SeekSucceeded());
  jam->LoadHeader();
  EXPECT_EQ(jam->status(), 0);
  EXPECT_EQ(jam->GetMessageNumber(), 1u);
  EXPECT_EQ(jam->GetCurrentPosition(), 1u);
  EXPECT_EQ(jam->GetFromName(), "Kivo Stats");
  EXPECT_EQ(jam->GetToName(), "Sysop");
  EXPECT_EQ(jam->GetSubject(), "Daily report");
  EXPECT_EQ(jam->GetDateText(), "12-31-79");
  EXPECT_EQ(jam->GetTimeText(), " 9:05");  // hours with a leading blank
  NetAddress orig, dest;
  jam->GetOrigAddr(orig);
  jam->GetDestAddr(dest);
  EXPECT_EQ(orig, (NetAddress{2, 201, 3, 0}));
  EXPECT_EQ(dest, (NetAddress{1, 234, 56, 7}));
  EXPECT_TRUE(jam->HasPrivateFlag());
  EXPECT_TRUE(jam->HasLocalFlag());
  EXPECT_FALSE(jam->HasCrashFlag());
  EXPECT_FALSE(jam->HasDeletedFlag());
  // Post passes false to PutEchoFlag, yet the flag reads back true for this message.
  EXPECT_TRUE(jam->HasEchoFlag());
  EXPECT_FALSE(jam->HasIsReceiptFlag());
  EXPECT_EQ(jam->GetSubAreaNumber(), 0);
  EXPECT_EQ(AllLines(*jam), (std::vector<std::string>{
                                "\x01MSGID: 2:201/3 0badcafe", "\x01PID: Kivo", "\x01TZUTC: 0100",
                                "Hello world", "", "last line"}));
  EXPECT_EQ(jam->status(), 0);
}

TEST_F(JamReadTest, CursorPassesOverDeletedAndUnaddressedMessages) {
  auto jam = OpenJam(base_);
  // The five messages get numbers 1 to 5, and 2 and 5 have no recipient.
  for (const char* to : {"A", "", "C", "D", ""}) {
    PostSpec spec;
    spec.to = to;
    ASSERT_EQ(Post(*jam, spec), 0);
  }
  // An empty recipient has checksum 0xFFFFFFFF: such a message counts as not there.
  EXPECT_EQ(Forward(*jam, 0), (std::vector<uint32_t>{1, 3, 4}));
  // DeleteCurrent works on the loaded message, so seeking alone would not be enough.
  jam->SeekFrom(4);
  jam->LoadHeader();
  ASSERT_EQ(jam->DeleteCurrent(), 0);
  EXPECT_NE(jam->DeleteCurrent(), 0);  // already deleted
  // The count falls from 5 to 4 through the deletion alone: messages 2 and 5 are still counted
  // although the cursor passes over them.
  EXPECT_EQ(jam->CountMessages(), 4u);
  EXPECT_EQ(Forward(*jam, 0), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(Forward(*jam, 2), (std::vector<uint32_t>{3}));
  // From 1 the cursor skips 2 and stands on 3, while the number stays 1 until the next LoadHeader.
  jam->SeekFrom(1);
  jam->LoadHeader();
  jam->SeekForward();  // the position is the cursor's, loaded or not
  EXPECT_EQ(jam->GetCurrentPosition(), 3u);
  EXPECT_EQ(jam->GetMessageNumber(), 1u);
  // Position 6 is past the last message. Going back from there skips 5, which has no recipient,
  // and 4, which is deleted, and stops at 3.
  jam->SeekFrom(6);
  EXPECT_FALSE(jam->SeekSucceeded());
  jam->SeekBackward();
  EXPECT_TRUE(jam->SeekSucceeded());
  jam->LoadHeader();
  EXPECT_EQ(jam->GetMessageNumber(), 3u);
  jam->SeekBackward();
  jam->LoadHeader();
  EXPECT_EQ(jam->GetMessageNumber(), 1u);
  jam->SeekBackward();
  EXPECT_FALSE(jam->SeekSucceeded());
  EXPECT_EQ(jam->GetHighestActiveNumber(), 3u);
  jam->CloseArea();
  const auto report = CheckJamArea(base_, {.texts_back_to_back = true, .exact_mod_counter = true});
  EXPECT_TRUE(report.ok()) << report.Text();
  EXPECT_EQ(report.deleted, 1u);
  // Five saves and one deletion make 6. The refused second deletion adds nothing.
  EXPECT_EQ(LoadJamArea(base_).info.mod_counter, 6u);
}

TEST_F(JamReadTest, IndexWindowFollowsTheCursorThroughALargeArea) {
  auto jam = OpenJam(base_);
  for (int i = 1; i <= 1234; ++i) {
    PostSpec spec = WithLines({"message " + std::to_string(i)});
    spec.to = "User " + std::to_string(i % 7);
    ASSERT_EQ(Post(*jam, spec), 0);
  }
  // The jumps go forward, back and to the very last message, so the wanted index record often lies
  // far from the one read before.
  for (uint32_t n : {1u, 700u, 501u, 1234u, 31u, 1000u}) {
    jam->SeekFrom(n);
    jam->LoadHeader();
    ASSERT_EQ(jam->GetMessageNumber(), n);
    EXPECT_EQ(AllLines(*jam), std::vector<std::string>{"message " + std::to_string(n)});
  }
  // expect goes down with each step back. It reaches 0 only if the walk stopped at all the numbers
  // from 1234 to 1.
  uint32_t expect = 1234;
  for (jam->SeekFrom(1234); jam->SeekSucceeded(); jam->SeekBackward(), --expect) {
    jam->LoadHeader();
    ASSERT_EQ(jam->GetMessageNumber(), expect);
  }
  EXPECT_EQ(expect, 0u);
  // The search goes through every window too: "user 3" in any case.
  std::vector<uint32_t> found;
  // Either name may match, and nobody has the first one, so all hits come from the second.
  for (jam->FindToNameFirst("nobody", "user 3"); jam->FindToNameSucceeded(); jam->FindToNameNext()) {
    jam->LoadHeader();
    ASSERT_EQ(jam->GetToName(), "User 3");
    found.push_back(jam->GetMessageNumber());
  }
  // Matches are the numbers that leave 3 when divided by 7: 3, 10, ... 1228. That is (1228 - 3) /
  // 7 + 1 = 176.
  ASSERT_EQ(found.size(), 176u);
  EXPECT_EQ(found.front(), 3u);
  EXPECT_EQ(found.back(), 1228u);
}

// A reader takes the index's size once and again only when the cursor passes
// the highest number it saw: what a writer appends meanwhile is still met.
TEST_F(JamReadTest, AReaderMeetsWhatAWriterAppendsWhileItReads) {
  auto writer = OpenJam(base_);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Post(*writer, WithLines({"early"})), 0);
  // OpenJam would open the area at once. MakeJam leaves room to set read-only before OpenArea.
  auto reader = jam_test::MakeJam(base_);
  reader->SetReadOnly(true);
  ASSERT_EQ(reader->OpenArea(), 0);
  // This seek makes the reader take the index size while there are three messages, so the next
  // post is unknown to it.
  reader->SeekFrom(2);
  ASSERT_TRUE(reader->SeekSucceeded());
  ASSERT_EQ(Post(*writer, WithLines({"late"})), 0);
  // Message 3 is within the size already known. The step to 4 goes past it, which makes the reader
  // take the size again.
  EXPECT_EQ(Forward(*reader, 3), (std::vector<uint32_t>{3, 4}));
  EXPECT_FALSE(reader->SeekSucceeded());  // at the end
  ASSERT_EQ(Post(*writer, WithLines({"later"})), 0);
  // The failed seek at the end must not stick: asking for 5 looks at the index once more and finds
  // the new message.
  reader->SeekFrom(5);
  ASSERT_TRUE(reader->SeekSucceeded());
  reader->LoadHeader();
  EXPECT_EQ(reader->GetMessageNumber(), 5u);
  EXPECT_EQ(AllLines(*reader), std::vector<std::string>{"later"});
  EXPECT_EQ(reader->GetHighestNumber(), 5u);
  reader->CloseArea();
}

TEST_F(JamReadTest, SearchByRecipient) {
  auto jam = OpenJam(base_);
  // Bob stands at 1, 3 and 5 in three spellings. Deleting 3 and marking 5 as received leaves only
  // 1 to be found.
  for (const char* to : {"Bob", "Alice", "bob", "Carol", "BOB"}) {
    PostSpec spec;
    spec.to = to;
    ASSERT_EQ(Post(*jam, spec), 0);
  }
  jam->SeekFrom(3);
  jam->LoadHeader();
  ASSERT_EQ(jam->DeleteCurrent(), 0);
  jam->SeekFrom(5);
  jam->LoadHeader();
  jam->PutReceivedFlag(true);  // received messages are passed over
  ASSERT_EQ(jam->RewriteHeader(), 0);

  // The search is run to its end each time, and the limit of ten hits stops one that would repeat
  // itself.
  auto search = [&](const char* a, const char* b) {
    std::vector<uint32_t> hits;
    for (jam->FindToNameFirst(a, b); jam->FindToNameSucceeded(); jam->FindToNameNext()) {
      jam->LoadHeader();
      hits.push_back(jam->GetMessageNumber());
      if (hits.size() > 10) break;
    }
    return hits;
  };
  EXPECT_EQ(search("bob", ""), (std::vector<uint32_t>{1}));  // the empty name finds no deleted one
  // Hits come in message order, not in the order of the names: Alice is 2 and Carol is 4.
  EXPECT_EQ(search("Carol", "ALICE"), (std::vector<uint32_t>{2, 4}));
  EXPECT_EQ(search("Dave", "Eve"), (std::vector<uint32_t>{}));
}

TEST_F(JamReadTest, RewriteHeaderChangesOnlyTheFixedPart) {
  auto jam = OpenJam(base_);
  ASSERT_EQ(Post(*jam, WithLines({"one"})), 0);
  ASSERT_EQ(Post(*jam, WithLines({"two"})), 0);
  // The snapshot is taken between posting and rewriting, so each difference found later is the
  // work of RewriteHeader.
  const auto before = LoadJamArea(base_);
  jam->SeekFrom(2);
  jam->LoadHeader();
  jam->PutSentFlag(true);
  jam->PutReplyTo(1);
  ASSERT_EQ(jam->RewriteHeader(), 0);
  jam->CloseArea();
  const auto after = LoadJamArea(base_);
  // An equal size means the header was written over in place and not added at the end of the file.
  EXPECT_EQ(after.header_file_size, before.header_file_size);
  EXPECT_EQ(after.messages[1].header.attribute, before.messages[1].header.attribute | kJamAttrSent);
  EXPECT_EQ(after.messages[1].header.reply_to, 1u);
  EXPECT_EQ(after.messages[1].subfields.size(), before.messages[1].subfields.size());
  // The neighbour is compared as well, to catch a write at the wrong offset.
  EXPECT_EQ(after.messages[0].header.attribute, before.messages[0].header.attribute);
  EXPECT_TRUE(CheckJamArea(base_).ok());
}

TEST_F(JamReadTest, LockedAreaRefusesRewriteAndDelete) {
  auto jam = OpenJam(base_);
  ASSERT_EQ(Post(*jam, PostSpec{}), 0);
  jam->SeekFrom(1);
  jam->LoadHeader();
  const auto files = jam_test::AreaFiles(base_);
  // The lock is held through a second File in this same process, so it has to work between handles
  // and not just between processes. The fixture's clock object removes the pause between attempts,
  // so the refusals come at once.
  platform::File other;
  ASSERT_TRUE(other.Open(base_ + ".jhr", platform::kOpenReadWriteDenyNone).ok());
  ASSERT_TRUE(other.Lock(0, 1).ok());
  EXPECT_EQ(jam->RewriteHeader(), 5);
  EXPECT_EQ(jam->DeleteCurrent(), 5);
  // Equal bytes in all four files show that a refused call wrote nothing, not even a part. The
  // loaded header must not claim a deletion either.
  EXPECT_EQ(jam_test::AreaFiles(base_), files);
  EXPECT_FALSE(jam->HasDeletedFlag());
}

TEST_F(JamReadTest, LastReadRecords) {
  auto jam = OpenJam(base_);
  // A user without a record reads as 0, the same as one who has read nothing.
  EXPECT_EQ(jam->GetLastReadFor(7), 0u);
  for (uint32_t user = 1; user <= 250; ++user) jam->PutLastReadFor(user, user * 10);
  // User 7 already has a record holding 70. It is changed in place, which is why 250 records are
  // expected below and not more.
  jam->PutLastReadFor(7, 3);
  jam->PutLastReadFor(240, 99);  // found beyond the first hundred records
  EXPECT_EQ(jam->status(), 0);
  EXPECT_EQ(jam->GetLastReadFor(7), 3u);
  EXPECT_EQ(jam->GetLastReadFor(240), 99u);
  EXPECT_EQ(jam->GetLastReadFor(250), 2500u);
  EXPECT_EQ(jam->GetLastReadFor(251), 0u);
  const auto area = LoadJamArea(base_);
  ASSERT_EQ(area.lastread.size(), 250u);
  // Records stand in the order they were first put, so user 7 is at index 6. The checksum field
  // holds the user number itself.
  EXPECT_EQ(area.lastread[6].user_crc, 7u);
  EXPECT_EQ(area.lastread[6].user_id, 7u);
  EXPECT_EQ(area.lastread[6].last_read, 3u);
  // high_read follows the new value down from 70 to 3 and does not keep the highest.
  EXPECT_EQ(area.lastread[6].high_read, 3u);

  // The file goes away while the area is open. Reading then gives 0 as for an unknown user, but
  // writing reports an error.
  ASSERT_EQ(::unlink((base_ + ".jlr").c_str()), 0);
  EXPECT_EQ(jam->GetLastReadFor(7), 0u);
  jam->PutLastReadFor(7, 1);
  EXPECT_EQ(jam->status(), 2);  // the file is never made here
  EXPECT_FALSE(kivo_test::PathExists(base_ + ".jlr"));
}

TEST_F(JamReadTest, LongLinesWrapAndAnEmptyLineFollowsTheEnd) {
  auto jam = OpenJam(base_);
  PostSpec spec;
  spec.lines = {"abc defghij klm"};
  spec.unterminated = "tail";
  ASSERT_EQ(Post(*jam, spec), 0);
  jam->SeekFrom(1);
  jam->LoadHeader();
  jam->BeginTextRead();
  // With ten columns, "abc defghij" would need eleven, so the line breaks after the blank, which
  // stays on the first piece. "defghij klm" is eleven too and breaks the same way.
  EXPECT_EQ(jam->GetTextLine(10), "abc ");
  EXPECT_TRUE(jam->LastLineWrapped());
  EXPECT_EQ(jam->GetTextLine(10), "defghij ");
  EXPECT_EQ(jam->GetTextLine(10), "klm");
  // "klm" ends at its own CR, so it does not count as wrapped although it is the last piece of a
  // long line.
  EXPECT_FALSE(jam->LastLineWrapped());
  EXPECT_EQ(jam->GetTextLine(10), "tail");  // then the LF of the added CR LF
  EXPECT_FALSE(jam->TextAtEnd());
  EXPECT_EQ(jam->GetTextLine(10), "");
  EXPECT_TRUE(jam->TextAtEnd());
  // A read past the end gives another empty line and still moves the position on by one. A loop
  // must therefore ask TextAtEnd and not wait for the position to stand still.
  const uint32_t end = jam->GetTextPosition();
  EXPECT_EQ(jam->GetTextLine(10), "");
  EXPECT_EQ(jam->GetTextPosition(), end + 1);
}

// Damaged areas: each case spoils the files of a two-message area; reading
// through JamBase stays inside the files, ends, and leaves a failure code.
TEST_F(JamReadTest, DamagedFilesAreReadWithinTheirBounds) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>& jhr, std::vector<uint8_t>& jdx)> spoil;
    uint16_t load_status;  // status after LoadHeader of message 2
    bool text_fails;       // status after reading its text is kJamDamaged
    bool passed_over = false;  // the seeks do not stop at message 2
  };
  // An index record takes 8 bytes with the header offset in its second half, so message 2 has its
  // offset at byte 12. The pointer returned leads into jhr and is good only until jhr is resized.
  auto second = [](std::vector<uint8_t>& jhr, std::vector<uint8_t>& jdx) {
    return jhr.data() + GetU32(jdx.data() + 12);
  };
  // Offsets are counted from the start of message 2's header: 8 is the subfield length, 60 the
  // text offset and 64 the text length. The first subfield starts at 76, after the fixed part,
  // with its data length 4 bytes further on.
  Case cases[] = {
      {"subfield length beyond the header file",
       [&](auto& jhr, auto& jdx) { PutU32(second(jhr, jdx) + 8, 0xFFFFFFF0u); }, kJamDamaged, false},
      {"subfield length past 4000 bytes",
       [&](auto& jhr, auto& jdx) {
         // The length is written before the resize, which may move the buffer. The 6000 added
         // bytes keep 5000 inside the file, so only the limit of 4000 can refuse it.
         PutU32(second(jhr, jdx) + 8, 5000);
         jhr.resize(jhr.size() + 6000, 'x');
       },
       kJamDamaged, false},
      {"a subfield's data length runs past its header",
       [&](auto& jhr, auto& jdx) { PutU32(second(jhr, jdx) + 76 + 4, 3900); }, kJamDamaged, false},
      // A record whose header is not in the header file names no message: the
      // seeks pass over it (a save in progress looks like this for a moment).
      {"index record beyond the header file",
       [&](auto&, auto& jdx) { PutU32(jdx.data() + 12, 0x7FFFFF00u); }, 100, false, true},
      {"index record on the last bytes of the header file",
       [&](auto& jhr, auto& jdx) { PutU32(jdx.data() + 12, static_cast<uint32_t>(jhr.size() - 10)); },
       100, false, true},
      {"text offset beyond the text file",
       [&](auto& jhr, auto& jdx) { PutU32(second(jhr, jdx) + 60, 0x7FFF0000u); }, 0, true},
      {"text length beyond the text file",
       [&](auto& jhr, auto& jdx) { PutU32(second(jhr, jdx) + 64, 0xFFFFFFFFu); }, 0, true},
  };
  // Each case gets a new area, so damage does not carry over from one to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kivo_test::TempDir dir;
    const std::string base = dir.Sub("a");
    {
      auto jam = OpenJam(base);
      ASSERT_EQ(Post(*jam, WithLines({"first"})), 0);
      ASSERT_EQ(Post(*jam, WithLines({"second text", "more"})), 0);
    }
    std::vector<uint8_t> jhr = kivo_test::ReadBytes(base + ".jhr");
    std::vector<uint8_t> jdx = kivo_test::ReadBytes(base + ".jdx");
    c.spoil(jhr, jdx);
    kivo_test::WriteBytes(base + ".jhr", jhr);
    kivo_test::WriteBytes(base + ".jdx", jdx);
    // Taken after the damage is written, so the comparison below shows only what the maintenance
    // calls change.
    const auto files = jam_test::AreaFiles(base);

    // Opening is expected to succeed in all these cases; the damage shows only when message 2 is
    // reached.
    auto jam = OpenJam(base);
    jam->SeekFrom(2);
    ASSERT_EQ(jam->SeekSucceeded(), !c.passed_over);
    // The seek has moved past message 2, so the cursor is put there directly to make LoadHeader
    // face the bad record.
    if (c.passed_over) jam->SetCurrentPosition(2);
    jam->LoadHeader();
    EXPECT_EQ(jam->status(), c.load_status);
    // This runs even when the header failed to load: reading text must come to an end then too.
    const std::vector<std::string> lines = AllLines(*jam);
    if (c.text_fails) {
      EXPECT_EQ(jam->status(), kJamDamaged);
      // The undamaged text has two lines, and damage must not produce more.
      EXPECT_LT(lines.size(), 3u);
    }
    // Maintenance never writes where no header of the message stands.
    if (c.load_status == 100) {
      // A rewrite or deletion here would go to an offset where no whole header stands, so both
      // must refuse and leave the files as they were.
      EXPECT_EQ(jam->RewriteHeader(), kJamDamaged);
      EXPECT_NE(jam->DeleteCurrent(), 0);
      EXPECT_EQ(jam_test::AreaFiles(base), files);
    }
    // The other message still reads.
    jam->SeekFrom(1);
    // Message 1 is read through the same object, so the failure before must not linger in its
    // status or text.
    jam->LoadHeader();
    EXPECT_EQ(jam->status(), 0);
    EXPECT_EQ(AllLines(*jam), std::vector<std::string>{"first"});
  }
}

TEST_F(JamReadTest, ShortHeaderFileDoesNotOpen) {
  // The file begins with a fixed header of 1024 bytes. The sizes tried are an empty file, one with
  // only 76 bytes, and one a single byte short.
  for (size_t size : {size_t{0}, size_t{76}, size_t{1023}}) {
    SCOPED_TRACE(size);
    kivo_test::TempDir dir;
    const std::string base = dir.Sub("a");
    { OpenJam(base); }
    std::vector<uint8_t> jhr = kivo_test::ReadBytes(base + ".jhr");
    jhr.resize(size);
    kivo_test::WriteBytes(base + ".jhr", jhr);
    // OpenJam would fail the test itself, as it expects OpenArea to return 0.
    auto jam = jam_test::MakeJam(base);
    EXPECT_EQ(jam->OpenArea(), 100);
  }
}

}  // namespace
}  // namespace msgbase
