// The posting path: a new area's files, where the first message lands, the
// lengths, cuts and bits of a saved message, the purge to the maximum with the
// skip count, best-fit reuse of purged frames, the index growing past the old
// limit, and the lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "msgbase/area/area_factory.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_hash.h"
#include "msgbase/text_date.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "tests/msgbase/squish/squish_checker.h"
#include "tests/msgbase/squish/squish_test_util.h"
#include "tests/support/temp_dir.h"

namespace squish_test {
namespace {

using msgbase::SquishHash;
using kivo_test::ReadBytes;

class SquishPostTest : public ::testing::Test {
 protected:
  void ExpectClean() {
    SquishCheck c = CheckSquishArea(base_);
    EXPECT_TRUE(c.ok()) << c.Report();
    EXPECT_EQ(c.unchained_frames, 0u);
  }
  TestClock clock_;
  kivo_test::TempDir dir_;
  std::string base_ = dir_.Sub("area");
};

TEST_F(SquishPostTest, CreateAreaWritesTheEmptyFilesInLowerCase) {
  CreateSquish(base_, 250, 14);
  EXPECT_EQ(kivo_test::ListDir(dir_.path()),
            (std::vector<std::string>{"area.sqd", "area.sqi", "area.sql"}));
  std::vector<uint8_t> d = ReadBytes(base_ + ".sqd");
  ASSERT_EQ(d.size(), 256u);
  EXPECT_EQ(msgbase::GetU16(&d[0]), 256);
  EXPECT_EQ(msgbase::GetU32(&d[4]), 0u);
  EXPECT_EQ(msgbase::GetU32(&d[20]), 1u);  // next unique id
  EXPECT_EQ(msgbase::FromFixedField(&d[24], 80), base_);
  EXPECT_EQ(msgbase::GetU32(&d[120]), 256u);  // end of file
  EXPECT_EQ(msgbase::GetU32(&d[124]), 250u);  // maximum messages
  EXPECT_EQ(msgbase::GetU16(&d[128]), 14);    // keep days
  EXPECT_EQ(msgbase::GetU16(&d[130]), 28);    // frame header size
  EXPECT_TRUE(ReadBytes(base_ + ".sqi").empty());
  EXPECT_TRUE(ReadBytes(base_ + ".sql").empty());
  ExpectClean();

  // A base name longer than 77 characters keeps its first 77 and the zero.
  std::string deep = dir_.Sub(std::string(90, 'd'));
  CreateSquish(deep);
  std::vector<uint8_t> dd = ReadBytes(deep + ".sqd");
  EXPECT_EQ(msgbase::FromFixedField(&dd[24], 80), deep.substr(0, 77));
}

TEST_F(SquishPostTest, FirstMessageLandsAt256WithItsHeaderAt284AndTextAt522) {
  CreateSquish(base_);
  PostSpec spec = TextOf(100, "Sysop");
  spec.from = "Kivo Stats";
  spec.subject = "Daily";
  auto s = OpenSquish(base_);
  ASSERT_EQ(Post(*s, spec), 0);
  EXPECT_EQ(s->GetHighestNumber(), 1u);
  EXPECT_EQ(s->CountMessages(), 1u);
  s->CloseArea();

  std::vector<uint8_t> d = ReadBytes(base_ + ".sqd");
  ASSERT_EQ(d.size(), 256u + 28 + 339);
  const uint8_t id[4] = {0x53, 0x44, 0xAE, 0xAF};
  EXPECT_TRUE(std::equal(id, id + 4, d.begin() + 256));
  EXPECT_EQ(msgbase::GetU32(&d[256 + 12]), 339u);  // frame length: exactly what it needs
  EXPECT_EQ(msgbase::GetU32(&d[256 + 16]), 339u);  // message length 238 + 100 + zero
  EXPECT_EQ(msgbase::GetU32(&d[256 + 20]), 0u);    // no control information
  EXPECT_EQ(msgbase::GetU16(&d[256 + 24]), 0);     // message frame
  EXPECT_EQ(msgbase::FromFixedField(&d[284 + 4], 36), "Kivo Stats");
  EXPECT_EQ(msgbase::FromFixedField(&d[284 + 40], 36), "Sysop");
  EXPECT_EQ(msgbase::FromFixedField(&d[284 + 76], 72), "Daily");
  EXPECT_EQ(msgbase::FromFixedField(&d[284 + 218], 20), "07 Mar 95  14:07:00");
  EXPECT_EQ(msgbase::GetU16(&d[284 + 164]), (15 << 9) | (3 << 5) | 7);  // date written
  EXPECT_EQ(msgbase::GetU16(&d[284 + 166]), (14 << 11) | (7 << 5));
  EXPECT_EQ(msgbase::GetU16(&d[284 + 168]), ((2024 - 1980) << 9) | (5 << 5) | 17);  // arrived
  EXPECT_EQ(msgbase::GetU16(&d[284 + 170]), (10 << 11) | (20 << 5) | 15);
  EXPECT_EQ(msgbase::GetU16(&d[284 + 148]), 2);    // origin zone
  EXPECT_EQ(msgbase::GetU16(&d[284 + 160]), 1);    // destination node
  EXPECT_EQ(msgbase::GetU32(&d[284 + 214]), 0u);   // unique id lives in the index
  EXPECT_EQ(d[522], 'x');
  EXPECT_EQ(d[522 + 99], 'x');
  EXPECT_EQ(d[522 + 100], 0);

  // Base header: count, highest, next unique id, both ends of the chain, end of file.
  EXPECT_EQ(msgbase::GetU32(&d[4]), 1u);
  EXPECT_EQ(msgbase::GetU32(&d[8]), 1u);
  EXPECT_EQ(msgbase::GetU32(&d[20]), 2u);
  EXPECT_EQ(msgbase::GetU32(&d[104]), 256u);
  EXPECT_EQ(msgbase::GetU32(&d[108]), 256u);
  EXPECT_EQ(msgbase::GetU32(&d[120]), 256u + 28 + 339);

  std::vector<uint8_t> x = ReadBytes(base_ + ".sqi");
  ASSERT_EQ(x.size(), 12u);
  EXPECT_EQ(msgbase::GetU32(&x[0]), 256u);
  EXPECT_EQ(msgbase::GetU32(&x[4]), 1u);
  EXPECT_EQ(msgbase::GetU32(&x[8]), SquishHash("Sysop"));
  ExpectClean();
}

TEST_F(SquishPostTest, LinesEndInCarriageReturnsAndControlLinesStayInTheText) {
  CreateSquish(base_);
  auto s = OpenSquish(base_);
  s->BeginNewMessage();
  s->AppendControlLine("\x01PID: KIVO");
  s->AppendLine("Hello");
  s->PutToName("All");
  ASSERT_EQ(s->SaveMessage(), 0);
  s->CloseArea();
  SquishCheck c = CheckSquishArea(base_);
  ASSERT_EQ(c.messages.size(), 1u);
  EXPECT_EQ(c.messages[0].text, "\x01PID: KIVO\rHello\r");
  EXPECT_EQ(c.messages[0].control_length, 0u);
}

TEST_F(SquishPostTest, TextIsCutAt34000CharactersWithoutItsZero) {
  CreateSquish(base_);
  struct Case {
    size_t length;
    uint32_t message_length;
    bool zero;
  } cases[] = {{33999, 238 + 34000, true}, {34000, 238 + 34000, false}, {40000, 238 + 34000, false}};
  for (const Case& c : cases) ASSERT_EQ(PostOnce(base_, TextOf(c.length)), 0);
  SquishCheck check = CheckSquishArea(base_);
  ASSERT_TRUE(check.ok()) << check.Report();
  ASSERT_EQ(check.messages.size(), 3u);
  std::vector<uint8_t> d = ReadBytes(base_ + ".sqd");
  for (size_t i = 0; i < 3; ++i) {
    const SquishMessageImage& m = check.messages[i];
    EXPECT_EQ(m.message_length, cases[i].message_length) << cases[i].length;
    EXPECT_EQ(m.text.size(), std::min<size_t>(cases[i].length, 34000)) << cases[i].length;
    uint8_t last = d[m.frame + 28 + m.message_length - 1];
    EXPECT_EQ(last == 0, cases[i].zero) << cases[i].length;
  }
}

TEST_F(SquishPostTest, NamesAndSubjectAreCutToTheirFields) {
  CreateSquish(base_);
  std::string forty(40, 'R');
  PostSpec spec;
  spec.to = forty;
  spec.from = std::string(50, 'F');
  spec.subject = std::string(80, 'S');
  ASSERT_EQ(PostOnce(base_, spec), 0);
  SquishCheck c = CheckSquishArea(base_);
  ASSERT_TRUE(c.ok()) << c.Report();
  EXPECT_EQ(c.messages[0].to, forty.substr(0, 34));
  EXPECT_EQ(c.messages[0].from, std::string(34, 'F'));
  EXPECT_EQ(c.messages[0].subject, std::string(71, 'S'));
  EXPECT_EQ(ReadU32At(base_ + ".sqi", 8), SquishHash(forty.substr(0, 34)));
}

TEST_F(SquishPostTest, AttributeBitsAndTheEchoMark) {
  struct Case {
    void (msgbase::MsgBase::*put)(bool);
    bool (msgbase::MsgBase::*has)();
    uint32_t bit;
  } cases[] = {
      {&msgbase::MsgBase::PutPrivateFlag, &msgbase::MsgBase::HasPrivateFlag, 0x1},
      {&msgbase::MsgBase::PutCrashFlag, &msgbase::MsgBase::HasCrashFlag, 0x2},
      {&msgbase::MsgBase::PutReceivedFlag, &msgbase::MsgBase::HasReceivedFlag, 0x4},
      {&msgbase::MsgBase::PutSentFlag, &msgbase::MsgBase::HasSentFlag, 0x8},
      {&msgbase::MsgBase::PutFileAttachFlag, &msgbase::MsgBase::HasFileAttachFlag, 0x10},
      {&msgbase::MsgBase::PutKillSentFlag, &msgbase::MsgBase::HasKillSentFlag, 0x80},
      {&msgbase::MsgBase::PutLocalFlag, &msgbase::MsgBase::HasLocalFlag, 0x100},
      {&msgbase::MsgBase::PutFileReqFlag, &msgbase::MsgBase::HasFileReqFlag, 0x800},
      {&msgbase::MsgBase::PutReceiptReqFlag, &msgbase::MsgBase::HasReceiptReqFlag, 0x1000},
      {&msgbase::MsgBase::PutIsReceiptFlag, &msgbase::MsgBase::HasIsReceiptFlag, 0x2000},
      {&msgbase::MsgBase::PutAuditReqFlag, &msgbase::MsgBase::HasAuditReqFlag, 0x4000},
  };
  auto s = MakeSquish(base_);
  for (const Case& c : cases) {
    s->BeginNewMessage();
    (s.get()->*c.put)(true);
    EXPECT_EQ(s->message_header().attribute, c.bit);
    EXPECT_TRUE((s.get()->*c.has)());
    (s.get()->*c.put)(false);
    EXPECT_EQ(s->message_header().attribute, 0u);
    EXPECT_FALSE((s.get()->*c.has)());
  }
  // The export mark works the other way round: without the echo option the
  // message is marked as already scanned.
  s->BeginNewMessage();
  s->PutEchoFlag(false);
  EXPECT_EQ(s->message_header().attribute, 0x10000u);
  EXPECT_FALSE(s->HasEchoFlag());
  s->PutEchoFlag(true);
  EXPECT_EQ(s->message_header().attribute, 0u);
  EXPECT_TRUE(s->HasEchoFlag());
  EXPECT_FALSE(s->HasDeletedFlag());

  // As stored by a save.
  CreateSquish(base_);
  PostSpec plain, echo;
  echo.echo = true;
  ASSERT_EQ(PostOnce(base_, plain), 0);
  ASSERT_EQ(PostOnce(base_, echo), 0);
  SquishCheck c = CheckSquishArea(base_);
  ASSERT_EQ(c.messages.size(), 2u);
  EXPECT_EQ(c.messages[0].attribute, 0x10100u);  // local, already scanned
  EXPECT_EQ(c.messages[1].attribute, 0x00100u);  // local, for export
}

TEST_F(SquishPostTest, CountMessagesGivesWhatTheReleaseWroteToTheDataFile) {
  CreateSquish(base_);
  auto s = OpenSquish(base_);
  EXPECT_EQ(s->CountMessages(), 0u);
  for (uint32_t i = 1; i <= 3; ++i) {
    ASSERT_EQ(Post(*s, PostSpec()), 0);
    EXPECT_EQ(s->CountMessages(), i);
    EXPECT_EQ(ReadU32At(base_ + ".sqd", 4), i);
    EXPECT_EQ(kivo_test::ReadBytes(base_ + ".sqi").size(), 12u * i);
  }
  // Under a lock held by the caller, nothing is written back until the release.
  ASSERT_TRUE(s->LockArea());
  ASSERT_EQ(Post(*s, PostSpec()), 0);
  EXPECT_EQ(s->CountMessages(), 3u);
  EXPECT_TRUE(s->UnlockArea());
  EXPECT_EQ(s->CountMessages(), 4u);
  ExpectClean();
}

// The message ids left in the area, oldest first.
std::vector<uint32_t> UniqueIds(const std::string& base) {
  std::vector<uint32_t> ids;
  for (const SquishMessageImage& m : CheckSquishArea(base).messages) ids.push_back(m.unique_id);
  return ids;
}

TEST_F(SquishPostTest, PurgeToTheMaximumLeavesTheSkipCountsOldestAlone) {
  struct Case {
    uint32_t skip;
    std::vector<uint32_t> left;
  } cases[] = {
      {0, {2, 3, 4}},
      {1, {1, 3, 4}},
      {3, {1, 2, 3, 4}},  // skip count not below the maximum: no purge at all
      {5, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("skip count " + std::to_string(c.skip));
    std::string base = dir_.Sub("purge" + std::to_string(c.skip));
    CreateSquish(base, 3);
    WriteU32At(base + ".sqd", 12, c.skip);
    std::vector<uint32_t> frames;
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(PostOnce(base, TextOf(50 + i)), 0);
      if (i < 3) frames.push_back(CheckSquishArea(base).messages.back().frame);
    }
    SquishCheck check = CheckSquishArea(base);
    ASSERT_TRUE(check.ok()) << check.Report();
    EXPECT_EQ(UniqueIds(base), c.left);
    EXPECT_EQ(check.message_count, c.left.size());
    EXPECT_EQ(ReadU32At(base + ".sqd", 8), c.left.size());  // highest message follows the count
    EXPECT_EQ(check.next_unique_id, 5u);
    if (c.left.size() == 3) {
      // The purged message's frame is the whole free chain, as a free frame.
      uint32_t purged = frames[c.skip];
      ASSERT_EQ(check.free_frames, std::vector<uint32_t>{purged});
      EXPECT_EQ(ReadU32At(base + ".sqd", 112), purged);
      EXPECT_EQ(ReadU32At(base + ".sqd", 116), purged);
      EXPECT_EQ(ReadU32At(base + ".sqd", purged + 24) & 0xFFFF, 1u);
    } else {
      EXPECT_TRUE(check.free_frames.empty());
    }
  }
}

TEST_F(SquishPostTest, PurgedFrameIsReusedOnlyForAStrictlySmallerMessage) {
  // Maximum 1: every save purges the message before it.
  CreateSquish(base_, 1);
  ASSERT_EQ(PostOnce(base_, TextOf(100)), 0);  // frame A, room 339
  ASSERT_EQ(PostOnce(base_, TextOf(100)), 0);  // room 339 equal to A's: new frame B; A freed
  SquishCheck c = CheckSquishArea(base_);
  ASSERT_TRUE(c.ok()) << c.Report();
  const uint32_t a = 256, b = 256 + 28 + 339;
  EXPECT_EQ(c.messages[0].frame, b);
  EXPECT_EQ(c.free_frames, std::vector<uint32_t>{a});
  const uint32_t end = c.end_of_file;

  ASSERT_EQ(PostOnce(base_, TextOf(60)), 0);  // needs 299 < 339: reuses A; B freed
  c = CheckSquishArea(base_);
  ASSERT_TRUE(c.ok()) << c.Report();
  ASSERT_EQ(c.messages.size(), 1u);
  EXPECT_EQ(c.messages[0].frame, a);
  EXPECT_EQ(c.messages[0].frame_length, 339u);   // keeps its old room
  EXPECT_EQ(c.messages[0].message_length, 299u);
  EXPECT_EQ(c.messages[0].text, std::string(60, 'x'));
  EXPECT_EQ(c.end_of_file, end);
  EXPECT_EQ(c.data_size, end);
  EXPECT_EQ(c.free_frames, std::vector<uint32_t>{b});
  ExpectClean();
}

TEST_F(SquishPostTest, BestFitTakesTheSmallestLargerRoomAndTheFirstOfEqualOnes) {
  CreateSquish(base_);
  // Rooms 238 + 201, 238 + 101, 238 + 151, 238 + 101 (texts plus their zero).
  for (size_t length : {200, 100, 150, 100, 10}) ASSERT_EQ(PostOnce(base_, TextOf(length)), 0);
  std::vector<uint32_t> frames;
  for (const SquishMessageImage& m : CheckSquishArea(base_).messages) frames.push_back(m.frame);
  {
    auto s = OpenSquish(base_);
    for (uint32_t id = 1; id <= 4; ++id) {
      s->SeekFrom(id);
      s->LoadHeader();
      ASSERT_EQ(s->DeleteCurrent(), 0);
    }
  }
  ASSERT_EQ(CheckSquishArea(base_).free_frames.size(), 4u);
  // Needs 238 + 91: rooms 339 (twice) are the smallest above; the first in the chain wins.
  ASSERT_EQ(PostOnce(base_, TextOf(90)), 0);
  EXPECT_EQ(CheckSquishArea(base_).messages.back().frame, frames[1]);
  // Needs 238 + 141: 389 is the only fit below 439.
  ASSERT_EQ(PostOnce(base_, TextOf(140)), 0);
  EXPECT_EQ(CheckSquishArea(base_).messages.back().frame, frames[2]);
  // The other 339.
  ASSERT_EQ(PostOnce(base_, TextOf(100 - 1)), 0);
  EXPECT_EQ(CheckSquishArea(base_).messages.back().frame, frames[3]);
  ExpectClean();
}

TEST_F(SquishPostTest, AreaAboveTheOldIndexLimitTakesFurtherPosts) {
  CreateSquish(base_);
  {
    // Built under one lock: 20,000 saves, one write-back.
    auto s = OpenSquish(base_);
    ASSERT_TRUE(s->LockArea());
    for (int i = 0; i < 20000; ++i) {
      PostSpec spec = TextOf(10 + i % 50, "User " + std::to_string(i % 7));
      ASSERT_EQ(Post(*s, spec), 0) << i;
    }
    EXPECT_TRUE(s->UnlockArea());
    EXPECT_EQ(s->status(), 0);
  }
  for (int i = 0; i < 3; ++i) ASSERT_EQ(PostOnce(base_, TextOf(20, "Late")), 0);
  SquishCheck c = CheckSquishArea(base_);
  ASSERT_TRUE(c.ok()) << c.Report();
  EXPECT_EQ(c.message_count, 20003u);
  EXPECT_EQ(c.next_unique_id, 20004u);
  EXPECT_EQ(kivo_test::ReadBytes(base_ + ".sqi").size(), 20003u * 12);
  EXPECT_EQ(c.messages.back().to, "Late");
  EXPECT_EQ(c.unchained_frames, 0u);

  // And a maximum that purges far beyond the old limit keeps it consistent.
  WriteU32At(base_ + ".sqd", 124, 19990);
  ASSERT_EQ(PostOnce(base_, TextOf(5)), 0);
  c = CheckSquishArea(base_);
  ASSERT_TRUE(c.ok()) << c.Report();
  EXPECT_EQ(c.message_count, 19990u);
  EXPECT_EQ(c.messages.front().unique_id, 15u);
  EXPECT_EQ(c.free_frames.size(), 14u);
}

TEST_F(SquishPostTest, LockAnswersWhileHeldAndReleaseAnswersFalseWhenNotHeld) {
  CreateSquish(base_);
  auto s = OpenSquish(base_);
  EXPECT_FALSE(s->UnlockArea());
  EXPECT_TRUE(s->LockArea());
  EXPECT_TRUE(s->LockArea());  // held: nothing happens
  EXPECT_TRUE(s->locked());
  EXPECT_TRUE(s->UnlockArea());
  EXPECT_FALSE(s->locked());
  EXPECT_FALSE(s->UnlockArea());
}

TEST_F(SquishPostTest, SaveFailsWithFiveWhileAnotherWriterHoldsTheLock) {
  CreateSquish(base_);
  ASSERT_EQ(PostOnce(base_, PostSpec()), 0);
  std::vector<std::vector<uint8_t>> before = AreaFiles(base_);
  auto holder = OpenSquish(base_);
  ASSERT_TRUE(holder->LockArea());
  int sleeps = 0;
  platform::SetSleepForTesting([&sleeps](unsigned ms) {
    EXPECT_EQ(ms, 100u);
    ++sleeps;
  });
  auto other = OpenSquish(base_);
  EXPECT_EQ(Post(*other, PostSpec()), 5);
  EXPECT_GE(sleeps, 149);
  EXPECT_FALSE(other->locked());
  EXPECT_EQ(AreaFiles(base_), before);
  // Once released, the other writer gets in and sees the area as it is.
  EXPECT_TRUE(holder->UnlockArea());
  EXPECT_EQ(Post(*other, PostSpec()), 0);
  EXPECT_EQ(CheckSquishArea(base_).message_count, 2u);
}

TEST_F(SquishPostTest, EachLockSeesWhatOtherWritersDidMeanwhile) {
  CreateSquish(base_, 4);
  auto a = OpenSquish(base_);
  auto b = OpenSquish(base_);
  for (int round = 0; round < 5; ++round) {
    ASSERT_EQ(Post(*a, TextOf(30 + round, "A")), 0);
    ASSERT_EQ(Post(*b, TextOf(90 - round, "B")), 0);
  }
  SquishCheck c = CheckSquishArea(base_);
  ASSERT_TRUE(c.ok()) << c.Report();
  EXPECT_EQ(UniqueIds(base_), (std::vector<uint32_t>{7, 8, 9, 10}));
  EXPECT_EQ(a->GetHighestNumber(), 9u);
  EXPECT_EQ(b->GetHighestNumber(), 10u);
  EXPECT_EQ(c.unchained_frames, 0u);
}

TEST_F(SquishPostTest, OpenAreaNeedsTheIndexFileAndAUsableBaseHeader) {
  // No index file: 100, and nothing is created.
  CreateSquish(base_);
  ASSERT_EQ(::unlink((base_ + ".sqi").c_str()), 0);
  auto s = MakeSquish(base_);
  EXPECT_EQ(s->OpenArea(), 100);
  EXPECT_FALSE(kivo_test::PathExists(base_ + ".sqi"));
  EXPECT_TRUE(s->AreaExists());

  struct Case {
    uint16_t header_length;
    uint16_t frame_header_size;
    uint16_t result;
  } cases[] = {
      {0, 0, 0},          // zeros count as 256 and 28
      {356, 28, 0},       // the longest accepted base header
      {357, 28, 1001},
      {100, 28, 1001},    // too short to hold its own fields
      {256, 20, 1001},    // a frame header that would overlap the room
  };
  for (const Case& c : cases) {
    std::string base = dir_.Sub("h" + std::to_string(c.header_length) + "_" +
                                std::to_string(c.frame_header_size));
    CreateSquish(base);
    std::vector<uint8_t> d = ReadBytes(base + ".sqd");
    d.resize(400, 0);
    kivo_test::WriteBytes(base + ".sqd", d);
    WriteU16At(base + ".sqd", 0, c.header_length);
    WriteU16At(base + ".sqd", 130, c.frame_header_size);
    WriteU32At(base + ".sqd", 120, 400);
    auto t = MakeSquish(base);
    EXPECT_EQ(t->OpenArea(), c.result) << c.header_length << "/" << c.frame_header_size;
    if (c.result == 0) {
      ASSERT_EQ(Post(*t, TextOf(10)), 0);
      // A longer header keeps its own bytes; the first frame comes after the file's end.
      EXPECT_EQ(ReadU32At(base + ".sqd", 104), 400u);
    }
  }

  // A data file shorter than its base header cannot be posted into.
  std::string cut = dir_.Sub("cut");
  CreateSquish(cut);
  std::vector<uint8_t> short_file = ReadBytes(cut + ".sqd");
  short_file.resize(100);
  kivo_test::WriteBytes(cut + ".sqd", short_file);
  EXPECT_NE(MakeSquish(cut)->OpenArea(), 0);
}

TEST_F(SquishPostTest, CreateAreaOnAnOpenAreaIsRefused) {
  CreateSquish(base_);
  auto s = OpenSquish(base_);
  EXPECT_EQ(s->CreateArea(0, 0), 176);
}

TEST_F(SquishPostTest, AreaPathIsExpandedAndLosesTheExtensionOfItsLastPartOnly) {
  std::string cwd = platform::CurrentDirectory();
  struct Case {
    std::string given, location;
  } cases[] = {
      {"/home/sysop/.ftn/squish/area", "/home/sysop/.ftn/squish/area"},
      {"/home/sysop/.ftn/squish/area.sqd", "/home/sysop/.ftn/squish/area"},
      {"/msg/v1.2/fido.general.chat", "/msg/v1.2/fido"},
      {"/msg/./sub/../area", "/msg/area"},
      {"\\msg\\area", "/msg/area"},
      {"area.SQD", cwd + "/area"},
      {"sub/area", cwd + "/sub/area"},
  };
  for (const Case& c : cases) {
    auto s = MakeSquish(c.given);
    EXPECT_EQ(s->area_location(), c.location) << c.given;
  }
  // Longer than the 80 characters of a DOS path: kept whole, so it names its own files.
  std::string deep = "/" + std::string(120, 'p') + "/area";
  EXPECT_EQ(MakeSquish(deep)->area_location(), deep);

  // Through the area factory: "S" and either case.
  CreateSquish(base_);
  msgbase::MsgBaseRef ref;
  ASSERT_TRUE(msgbase::OpenMessageArea("s" + base_ + ".sqd", ref));
  EXPECT_EQ(Post(*ref, PostSpec()), 0);
  EXPECT_TRUE(msgbase::CloseMessageArea(ref));
  EXPECT_EQ(CheckSquishArea(base_).message_count, 1u);
}

}  // namespace
}  // namespace squish_test
