// A write that fails while a message is saved: the save answers with the code,
// the base header and the index do not count the message, and the area stays
// consistent (at worst a frame's room is left on no chain).
#include <gtest/gtest.h>

#include "msgbase/squish/squish_base.h"
#include "tests/support/run_program.h"
#include "tests/msgbase/squish/squish_checker.h"
#include "tests/msgbase/squish/squish_test_util.h"
#include "tests/support/temp_dir.h"

namespace squish_test {
namespace {

constexpr uint16_t kWriteError = 101;

class SquishFailureTest : public ::testing::Test {
 protected:
  // Posts with a SquishBase whose data-file writes fail where fail() says so.
  uint16_t PostFailing(const std::function<bool(uint64_t, size_t)>& fail, PostSpec spec = TextOf(20)) {
    auto s = OpenSquish(base_);
    s->SetWriteFaultForTesting(
        [&fail](uint64_t offset, size_t size) -> uint16_t { return fail(offset, size) ? kWriteError : 0; });
    uint16_t rc = Post(*s, spec);
    s->CloseArea();
    return rc;
  }
  SquishCheck Check() {
    SquishCheck c = CheckSquishArea(base_);
    EXPECT_TRUE(c.ok()) << c.Report();
    return c;
  }
  TestClock clock_;
  kivo_test::TempDir dir_;
  std::string base_ = dir_.Sub("area");
};

TEST_F(SquishFailureTest, FailedNewFrameLeavesEveryFileAsItWas) {
  CreateSquish(base_);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(PostOnce(base_, TextOf(30)), 0);
  const auto before = AreaFiles(base_);
  const uint32_t end = Check().end_of_file;
  EXPECT_EQ(PostFailing([end](uint64_t offset, size_t) { return offset == end; }), kWriteError);
  EXPECT_EQ(AreaFiles(base_), before);
}

TEST_F(SquishFailureTest, FileSizeLimitOnTheDataFileIsReportedAndTakenBack) {
  CreateSquish(base_);
  ASSERT_EQ(PostOnce(base_, TextOf(30)), 0);
  const auto before = AreaFiles(base_);
  const long size = static_cast<long>(before[0].size());
  // At the limit, and with room for part of the frame (that part is cut off again).
  for (long limit : {size, size + 100}) {
    int rc = kivo_test::RunLimited(limit, [this] { return PostOnce(base_, TextOf(500)) == kWriteError ? 0 : 1; });
    EXPECT_EQ(rc, 0) << "limit " << limit;
    EXPECT_EQ(AreaFiles(base_), before) << "limit " << limit;
  }
  ASSERT_EQ(PostOnce(base_, TextOf(500)), 0);
  EXPECT_EQ(Check().message_count, 2u);
}

TEST_F(SquishFailureTest, FailedChainLinkIsNotCounted) {
  CreateSquish(base_);
  ASSERT_EQ(PostOnce(base_, TextOf(30, "First")), 0);
  const auto before = AreaFiles(base_);
  // The write of the first frame's header (its next link).
  EXPECT_EQ(PostFailing([](uint64_t offset, size_t size) { return offset == 256 && size == 28; }),
            kWriteError);
  SquishCheck c = Check();
  EXPECT_EQ(c.message_count, 1u);
  const auto after = AreaFiles(base_);
  EXPECT_EQ(after[1], before[1]);  // index as it was
  EXPECT_EQ(std::vector<uint8_t>(after[0].begin(), after[0].begin() + 256),
            std::vector<uint8_t>(before[0].begin(), before[0].begin() + 256));
  EXPECT_EQ(c.unchained_frames, 1u);  // the frame that was written but never linked

  // The next post goes behind that frame, not over it.
  ASSERT_EQ(PostOnce(base_, TextOf(30, "Second")), 0);
  c = Check();
  ASSERT_EQ(c.messages.size(), 2u);
  EXPECT_EQ(c.messages[1].to, "Second");
  EXPECT_EQ(c.messages[1].unique_id, 2u);
}

// An area whose free chain holds two frames of room 338 (B, then D) between
// messages; a post of 20 characters reuses B.
class SquishReuseFailureTest : public SquishFailureTest {
 protected:
  void SetUp() override {
    CreateSquish(base_);
    for (const char* to : {"A", "B", "C", "D", "E"}) ASSERT_EQ(PostOnce(base_, TextOf(99, to)), 0);
    auto s = OpenSquish(base_);
    for (uint32_t id : {2u, 4u}) {
      s->SeekFrom(id);
      s->LoadHeader();
      ASSERT_EQ(s->DeleteCurrent(), 0);
    }
    SquishCheck c = Check();
    ASSERT_EQ(c.free_frames.size(), 2u);
    b_ = c.free_frames[0];
    d_ = c.free_frames[1];
  }
  uint32_t b_ = 0, d_ = 0;
};

TEST_F(SquishReuseFailureTest, FailuresWhileTakingAFreeFrame) {
  struct Case {
    const char* name;
    std::function<bool(uint64_t, size_t, uint32_t b, uint32_t d)> fail;
    uint32_t unchained;
    size_t free_left;
  } cases[] = {
      {"room of the free frame", [](uint64_t o, size_t, uint32_t b, uint32_t) { return o == b + 28; }, 0, 2},
      {"free neighbour's link", [](uint64_t o, size_t, uint32_t, uint32_t d) { return o == d; }, 0, 2},
      {"header of the reused frame",
       [](uint64_t o, size_t s, uint32_t b, uint32_t) { return o == b && s == 28; }, 1, 1},
  };
  const auto original = AreaFiles(base_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kivo_test::WriteBytes(base_ + ".sqd", original[0]);
    kivo_test::WriteBytes(base_ + ".sqi", original[1]);
    uint32_t b = b_, d = d_;
    EXPECT_EQ(PostFailing([&](uint64_t o, size_t s) { return c.fail(o, s, b, d); }), kWriteError);
    SquishCheck check = Check();
    EXPECT_EQ(check.message_count, 3u);
    EXPECT_EQ(check.unchained_frames, c.unchained);
    EXPECT_EQ(check.free_frames.size(), c.free_left);
    EXPECT_EQ(AreaFiles(base_)[1], original[1]);
    // The area takes the next post as usual.
    ASSERT_EQ(PostOnce(base_, TextOf(20, "After")), 0);
    check = Check();
    EXPECT_EQ(check.message_count, 4u);
    EXPECT_EQ(check.messages.back().to, "After");
  }
}

TEST_F(SquishFailureTest, FailedPurgeKeepsTheSavedMessage) {
  CreateSquish(base_, 2);
  for (const char* to : {"A", "B"}) ASSERT_EQ(PostOnce(base_, TextOf(10, to)), 0);
  // The new frame is linked behind the second one; after that, writes into the
  // second frame fail, so the purge cannot unlink the oldest.
  const uint32_t second = Check().messages[1].frame;
  int writes = 0;
  EXPECT_EQ(PostFailing([second, &writes](uint64_t o, size_t) { return o == second && ++writes > 1; },
                        TextOf(10, "C")),
            0);
  EXPECT_EQ(writes, 2);
  SquishCheck c = Check();
  ASSERT_EQ(c.messages.size(), 3u);  // above the maximum, but nothing lost
  EXPECT_EQ(c.messages.back().to, "C");
  // The next save purges as usual.
  ASSERT_EQ(PostOnce(base_, TextOf(10, "D")), 0);
  c = Check();
  ASSERT_EQ(c.messages.size(), 2u);
  EXPECT_EQ(c.messages[0].to, "C");
}

}  // namespace
}  // namespace squish_test
