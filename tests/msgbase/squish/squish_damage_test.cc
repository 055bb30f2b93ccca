// Damaged areas: links outside the data file or in loops, wrong frame ids and
// types, lengths beyond their frames, an index longer or shorter than the
// count. Reading stays inside the files and ends; posting either fails with a
// code and leaves every file as it was, or works without touching what was there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

#include "msgbase/squish/squish_base.h"
#include "tests/msgbase/squish/squish_checker.h"
#include "tests/msgbase/squish/squish_test_util.h"
#include "tests/support/temp_dir.h"

namespace squish_test {
namespace {

struct ReadMessage {
  uint32_t unique_id;
  std::string to;
  std::string text;
  uint16_t status;
};

// Everything the reading side gives, message by message. The limits only keep
// a broken reader from hanging the test; a sound one ends far below them.
std::vector<ReadMessage> ReadAll(const std::string& base) {
  std::vector<ReadMessage> out;
  auto s = MakeSquish(base);
  s->OpenArea();
  s->SeekFrom(0);
  for (int n = 0; s->SeekSucceeded() && n < 100; ++n) {
    ReadMessage m;
    m.unique_id = s->GetMessageNumber();
    s->LoadHeader();
    m.status = s->status();
    m.to = s->GetToName();
    s->BeginTextRead();
    for (int lines = 0; !s->TextAtEnd() && lines < 40000; ++lines) m.text += s->GetTextLine(79) + "\n";
    out.push_back(m);
    s->SeekForward();
  }
  return out;
}

// The area every case starts from: messages A, C, E (unique ids 1, 3, 5) on the
// message chain, the frames of B and D (ids 2, 4) on the free chain.
struct Fixture {
  std::string base;
  std::map<std::string, uint32_t> frame;  // by recipient
};

void MakeFixture(Fixture* f) {
  CreateSquish(f->base);
  for (const char* to : {"A", "B", "C", "D", "E"}) {
    PostSpec spec;
    spec.to = to;
    spec.lines = {std::string("Text of ") + to, std::string(60, 'x')};
    ASSERT_EQ(PostOnce(f->base, spec), 0);
    f->frame[to] = CheckSquishArea(f->base).messages.back().frame;
  }
  auto s = OpenSquish(f->base);
  for (uint32_t id : {2u, 4u}) {
    s->SeekFrom(id);
    s->LoadHeader();
    ASSERT_EQ(s->DeleteCurrent(), 0);
  }
  SquishCheck c = CheckSquishArea(f->base);
  ASSERT_TRUE(c.ok()) << c.Report();
  ASSERT_EQ(c.free_frames, (std::vector<uint32_t>{f->frame["B"], f->frame["D"]}));
}

// The room of each fixture message: header, "Text of X" CR, 60 x CR, zero.
constexpr uint32_t kFixtureRoom = 238 + 10 + 61 + 1;

// Frame header fields.
constexpr uint32_t kId = 0, kNext = 4, kPrev = 8, kFrameLength = 12, kMessageLength = 16,
                   kControlLength = 20, kType = 24;
// Base header fields.
constexpr uint32_t kLastFrame = 108, kFirstFree = 112;

enum class Expect { kPostFails, kPostWorks };

struct Case {
  const char* name;
  std::function<void(const Fixture&)> damage;
  Expect expect;
};

std::vector<Case> Cases() {
  auto at = [](const char* to, uint32_t field, uint32_t value) {
    return [=](const Fixture& f) { WriteU32At(f.base + ".sqd", f.frame.at(to) + field, value); };
  };
  auto header = [](uint32_t field, uint32_t value) {
    return [=](const Fixture& f) { WriteU32At(f.base + ".sqd", field, value); };
  };
  return {
      {"free chain loops back to its start",
       [](const Fixture& f) {
         WriteU32At(f.base + ".sqd", f.frame.at("D") + kNext, f.frame.at("B"));
       },
       Expect::kPostWorks},
      {"free frame with a wrong id", at("B", kId, 0x12345678), Expect::kPostWorks},
      {"free frame marked as a message", at("B", kType, 0), Expect::kPostWorks},
      {"free frame's room beyond the file", at("B", kFrameLength, 1000000), Expect::kPostWorks},
      {"first free frame outside the file", header(kFirstFree, 0x10000000), Expect::kPostWorks},
      {"first free frame inside the base header", header(kFirstFree, 40), Expect::kPostWorks},
      {"free neighbour that does not link back", at("D", kPrev, 0), Expect::kPostWorks},
      {"last message frame with a wrong id", at("E", kId, 0), Expect::kPostFails},
      {"last message frame outside the file", header(kLastFrame, 0x7FFFFF00), Expect::kPostFails},
      {"message chain loops back to its start", at("E", kNext, 256), Expect::kPostFails},
      {"no last frame for three messages", header(kLastFrame, 0), Expect::kPostFails},
      {"index shorter than the count",
       [](const Fixture& f) {
         std::vector<uint8_t> x = kivo_test::ReadBytes(f.base + ".sqi");
         x.resize(12);
         kivo_test::WriteBytes(f.base + ".sqi", x);
       },
       Expect::kPostFails},
      {"index longer than the count",
       [](const Fixture& f) {
         std::vector<uint8_t> x = kivo_test::ReadBytes(f.base + ".sqi");
         x.resize(x.size() + 30, 0xEE);
         kivo_test::WriteBytes(f.base + ".sqi", x);
       },
       Expect::kPostWorks},
      {"message length beyond its frame", at("C", kMessageLength, 0xFFFFFF00), Expect::kPostWorks},
      {"message length below the message header", at("C", kMessageLength, 10), Expect::kPostWorks},
      {"control information beyond the message", at("C", kControlLength, 0xFFFFFFF0),
       Expect::kPostWorks},
      {"index record pointing outside the file",
       [](const Fixture& f) { WriteU32At(f.base + ".sqi", 12, 0x7FFFFFF0); }, Expect::kPostWorks},
      {"index record pointing into a frame's room",
       [](const Fixture& f) { WriteU32At(f.base + ".sqi", 12, f.frame.at("C") + 100); },
       Expect::kPostWorks},
  };
}

class SquishDamageTest : public ::testing::TestWithParam<size_t> {
 protected:
  TestClock clock_;
  kivo_test::TempDir dir_;
};

TEST_P(SquishDamageTest, ReadingEndsAndPostingFailsCleanlyOrLeavesTheOldMessages) {
  const Case c = Cases()[GetParam()];
  SCOPED_TRACE(c.name);
  Fixture f;
  f.base = dir_.Sub("area");
  MakeFixture(&f);
  c.damage(f);
  const std::vector<std::vector<uint8_t>> before = AreaFiles(f.base);

  // Reading ends, whatever it finds.
  std::vector<ReadMessage> read = ReadAll(f.base);
  EXPECT_LE(read.size(), 3u);
  for (const ReadMessage& m : read) EXPECT_LE(m.text.size(), 34000u * 2);

  // A whole reader's round: search, rewrite and delete stay in bounds too.
  {
    auto s = MakeSquish(f.base);
    s->OpenArea();
    s->FindToNameFirst("C", "E");
    for (int n = 0; s->FindToNameSucceeded() && n < 10; ++n) s->FindToNameNext();
    EXPECT_FALSE(s->FindToNameSucceeded());
  }
  EXPECT_EQ(AreaFiles(f.base), before) << "reading wrote into the area";

  PostSpec spec;
  spec.to = "New";
  spec.lines = {"New text"};
  uint16_t rc = PostOnce(f.base, spec);
  const std::vector<std::vector<uint8_t>> after = AreaFiles(f.base);
  if (c.expect == Expect::kPostFails) {
    EXPECT_NE(rc, 0);
    EXPECT_EQ(after, before) << "a refused post changed the area";
    return;
  }
  ASSERT_EQ(rc, 0);
  // The frames of the messages that were there are untouched, but for the next
  // link of the last one.
  for (const char* to : {"A", "C", "E"}) {
    uint32_t frame = f.frame.at(to);
    for (uint32_t i = 0; i < 28 + kFixtureRoom; ++i) {
      if (i >= kNext && i < kNext + 4) continue;
      ASSERT_EQ(after[0][frame + i], before[0][frame + i]) << to << " byte " << i;
    }
  }
  // The new message is readable and the index holds exactly the count.
  std::vector<ReadMessage> now = ReadAll(f.base);
  ASSERT_FALSE(now.empty());
  EXPECT_EQ(now.back().to, "New");
  EXPECT_EQ(now.back().text, "New text\n\n");  // the last read meets the end: an empty line
  EXPECT_EQ(after[1].size(), 12u * ReadU32At(f.base + ".sqd", 4));
}

INSTANTIATE_TEST_SUITE_P(Cases, SquishDamageTest, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& case_info) {
                           std::string name;
                           for (const char* p = Cases()[case_info.param].name; *p; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

TEST(SquishDamage, FreeChainInALoopIsWalkedOnceAndNeverReusedTwice) {
  TestClock clock;
  kivo_test::TempDir dir;
  Fixture f;
  f.base = dir.Sub("area");
  MakeFixture(&f);
  // B <-> D: D's next goes back to B as well.
  WriteU32At(f.base + ".sqd", f.frame.at("D") + kNext, f.frame.at("B"));
  for (int i = 0; i < 4; ++i) ASSERT_EQ(PostOnce(f.base, TextOf(5, "N" + std::to_string(i))), 0);
  // Every post got a frame of its own.
  SquishCheck c = CheckSquishArea(f.base);
  std::vector<uint32_t> frames;
  for (const SquishMessageImage& m : c.messages) frames.push_back(m.frame);
  std::sort(frames.begin(), frames.end());
  EXPECT_EQ(std::adjacent_find(frames.begin(), frames.end()), frames.end());
  EXPECT_EQ(c.messages.size(), 7u);
}

TEST(SquishDamage, PurgeStopsAtADamagedOldestMessageAndTheSaveStillCounts) {
  TestClock clock;
  kivo_test::TempDir dir;
  std::string base = dir.Sub("area");
  CreateSquish(base, 2);
  ASSERT_EQ(PostOnce(base, TextOf(10, "A")), 0);
  ASSERT_EQ(PostOnce(base, TextOf(10, "B")), 0);
  WriteU32At(base + ".sqd", 256 + kId, 0);  // the oldest frame's id
  ASSERT_EQ(PostOnce(base, TextOf(10, "C")), 0);
  EXPECT_EQ(ReadU32At(base + ".sqd", 4), 3u);
  std::vector<ReadMessage> read = ReadAll(base);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[2].to, "C");
  EXPECT_EQ(kivo_test::ReadBytes(base + ".sqi").size(), 36u);
}

}  // namespace
}  // namespace squish_test
