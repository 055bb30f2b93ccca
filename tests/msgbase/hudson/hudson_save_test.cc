// Saving a message into a Hudson base: attributes and export lists by mail kind,
// the point lines, text blocks, board and zone, the limits of the base, the
// base-wide lock and a save that fails part-way.
#include <filesystem>

#include <gtest/gtest.h>

#include "msgbase/hudson/hudson_base.h"
#include "msgbase/text_date.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "tests/msgbase/hudson/hudson_check.h"
#include "tests/msgbase/hudson/hudson_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::HudsonContents;
using kivo_test::ReadHudsonBase;
using kivo_test::TempDir;
using kivo_test::TestMessage;
using msgbase::NetAddress;

class HudsonSave : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetSleepForTesting([this](unsigned) { ++sleeps_; });
    base_ = kivo_test::MakeHudson(tmp_.path());
    ASSERT_EQ(base_->OpenArea(), 0);
  }
  void TearDown() override {
    if (base_) base_->CloseArea();
    platform::SetSleepForTesting(nullptr);
    EXPECT_TRUE(kivo_test::CheckHudsonBase(tmp_.path()).empty())
        << ::testing::PrintToString(kivo_test::CheckHudsonBase(tmp_.path()));
  }
  HudsonContents Contents() { return ReadHudsonBase(tmp_.path()); }

  TempDir tmp_;
  std::unique_ptr<msgbase::HudsonBase> base_;
  int sleeps_ = 0;
};

// The attribute bits and the export lists for each mail kind, with and without
// the echo flag. A local message first, so the export entry names record 1.
TEST_F(HudsonSave, AttributesAndExportListsByMailKind) {
  const struct {
    uint8_t kind;
    bool echo;
    uint8_t attributes;
    std::vector<uint16_t> echomail, netmail;
  } cases[] = {
      {0, false, 0x40, {}, {}},        {0, true, 0x40, {}, {}},
      {1, false, 0x40, {}, {}},        {1, true, 0x40 | 0x20, {1}, {}},
      {2, false, 0x40 | 0x04, {}, {}}, {2, true, 0x40 | 0x04 | 0x02, {}, {1}},
  };
  for (const auto& c : cases) {
    TempDir tmp;
    auto base = kivo_test::MakeHudson(tmp.path());
    ASSERT_EQ(base->OpenArea(), 0);
    ASSERT_EQ(kivo_test::PostMessage(*base, {{"first"}}), 0);
    TestMessage m{{"body"}};
    m.kind = c.kind;
    m.echo = c.echo;
    ASSERT_EQ(kivo_test::PostMessage(*base, m), 0);
    base->CloseArea();
    HudsonContents got = ReadHudsonBase(tmp.path());
    std::string what = "kind " + std::to_string(c.kind) + (c.echo ? " echo" : "");
    EXPECT_EQ(got.messages.at(1).header.attributes, c.attributes) << what;
    EXPECT_EQ(got.echomail, c.echomail) << what;
    EXPECT_EQ(got.netmail, c.netmail) << what;
    EXPECT_EQ(kivo_test::PathExists(tmp.Sub("echomail.bbs")), !c.echomail.empty()) << what;
    EXPECT_EQ(kivo_test::PathExists(tmp.Sub("netmail.bbs")), !c.netmail.empty()) << what;
    EXPECT_TRUE(kivo_test::CheckHudsonBase(tmp.path()).empty()) << what;
  }
}

TEST_F(HudsonSave, ExportListGrowsByOneEntryPerPosting) {
  TestMessage m{{"echo"}};
  m.kind = 1;
  m.echo = true;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(kivo_test::PostMessage(*base_, m), 0);
  EXPECT_EQ(Contents().echomail, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(kivo_test::ReadBytes(tmp_.Sub("echomail.bbs")),
            (std::vector<uint8_t>{0, 0, 1, 0, 2, 0}));
}

// The point lines follow the body, origin first, and only for netmail.
TEST_F(HudsonSave, PointLinesAfterTheBody) {
  const struct {
    uint8_t kind;
    uint16_t orig_point, dest_point;
    const char* text;
  } cases[] = {
      {2, 3, 7, "body\r\x01" "FMPT 3\r\x01" "TOPT 7\r"},
      {2, 0, 7, "body\r\x01" "TOPT 7\r"},
      {2, 3, 0, "body\r\x01" "FMPT 3\r"},
      {2, 0, 0, "body\r"},
      {1, 3, 7, "body\r"},
      {0, 3, 7, "body\r"},
  };
  for (const auto& c : cases) {
    TestMessage m{{"body"}};
    m.kind = c.kind;
    m.orig = {2, 201, 5, c.orig_point};
    m.dest = {2, 201, 6, c.dest_point};
    ASSERT_EQ(kivo_test::PostMessage(*base_, m), 0);
    EXPECT_EQ(Contents().messages.back().text, c.text)
        << "kind " << int(c.kind) << " points " << c.orig_point << "/" << c.dest_point;
  }
  HudsonContents got = Contents();
  const auto& h = got.messages.front().header;
  EXPECT_EQ(h.attributes & 0x04, 0x04);
  EXPECT_EQ(h.orig_node, 5);
  EXPECT_EQ(h.dest_node, 6);
}

TEST_F(HudsonSave, TextBlocks) {
  const struct {
    const char* what;
    std::string text;  // appended with AppendText, no line end added
    std::vector<uint8_t> lengths;
    std::string stored;
  } cases[] = {
      {"empty text: one empty block, no CR", "", {0}, ""},
      {"CR added when missing", "abc", {4}, "abc\r"},
      {"line feed after CR adds none", "abc\r\n", {5}, "abc\r\n"},
      {"254 and CR fill one block", std::string(254, 'x') + "\r", {255}, std::string(254, 'x') + "\r"},
      {"255 without CR: the CR takes a second block", std::string(255, 'x'), {255, 1},
       std::string(255, 'x') + "\r"},
      {"more than 64 blocks hold: cut at 16320", std::string(20000, 'y'),
       std::vector<uint8_t>(64, 255), std::string(16320, 'y')},
  };
  for (const auto& c : cases) {
    base_->BeginNewMessage();
    base_->AppendText(c.text);
    ASSERT_EQ(base_->SaveMessage(), 0) << c.what;
    HudsonContents got = Contents();
    const auto& h = got.messages.back().header;
    std::vector<uint8_t> text = kivo_test::ReadBytes(tmp_.Sub("msgtxt.bbs"));
    std::vector<uint8_t> lengths;
    for (size_t b = h.first_block; b < size_t{h.first_block} + h.block_count; ++b) {
      lengths.push_back(text.at(b * 256));
    }
    EXPECT_EQ(lengths, c.lengths) << c.what;
    EXPECT_EQ(got.messages.back().text, c.stored) << c.what;
  }
}

TEST_F(HudsonSave, HeaderFieldsAsStored) {
  base_->CloseArea();
  base_ = kivo_test::MakeHudson(tmp_.path(), 5);
  ASSERT_EQ(base_->OpenArea(), 0);
  TestMessage m{{"x"}};
  m.orig = {300, 201, 3, 0};
  m.dest = {2, 202, 4, 0};
  m.from = std::string(40, 'F');
  m.to = "Sysop";
  m.subject = std::string(80, 'S');
  m.private_flag = true;
  ASSERT_EQ(kivo_test::PostMessage(*base_, m), 0);
  base_->BeginNewMessage();
  base_->PutDateText("3-7-95");
  base_->PutTimeText("9:05");
  ASSERT_EQ(base_->SaveMessage(), 0);
  HudsonContents got = Contents();
  const auto& h = got.messages.at(0).header;
  EXPECT_EQ(h.board, 5);
  EXPECT_EQ(got.info.board_count[4], 2);
  EXPECT_EQ(h.orig_zone, 44);  // 300, low 8 bits
  EXPECT_EQ(h.orig_net, 201);
  EXPECT_EQ(h.dest_zone, 2);
  EXPECT_EQ(h.dest_net, 202);
  EXPECT_EQ(h.attributes, 0x40 | 0x08);
  EXPECT_EQ(got.messages[0].from, std::string(35, 'F'));
  EXPECT_EQ(got.messages[0].to, "Sysop");
  EXPECT_EQ(got.messages[0].subject, std::string(72, 'S'));
  EXPECT_EQ(got.messages[0].date, "03-07-95");
  EXPECT_EQ(got.messages[0].time, "09:05");
  // Padded with zeros in front, separators put in place.
  EXPECT_EQ(got.messages[1].date, "00--7-95");  // "003-7-95" with its hyphens set
  EXPECT_EQ(got.messages[1].time, "09:05");
  EXPECT_EQ(got.messages[1].to, "* Blank *");
  EXPECT_EQ(got.messages[1].from, "* Blank *");
}

TEST_F(HudsonSave, HighestNumber65535RefusesAndWritesNothing) {
  ASSERT_EQ(kivo_test::PostMessage(*base_, {{"one"}}), 0);
  base_->CloseArea();
  std::vector<uint8_t> info = kivo_test::ReadBytes(tmp_.Sub("msginfo.bbs"));
  msgbase::PutU16(&info[2], 0xFFFF);
  kivo_test::WriteBytes(tmp_.Sub("msginfo.bbs"), info);
  auto before = kivo_test::Snapshot(tmp_.path());
  base_ = kivo_test::MakeHudson(tmp_.path());
  ASSERT_EQ(base_->OpenArea(), 0);
  TestMessage m{{"two"}};
  m.kind = 1;
  m.echo = true;
  EXPECT_EQ(kivo_test::PostMessage(*base_, m), msgbase::kHudsonNumbersUsedUp);
  base_->CloseArea();
  EXPECT_EQ(kivo_test::Snapshot(tmp_.path()), before);
  // Put back for the consistency check of TearDown.
  msgbase::PutU16(&info[2], 1);
  kivo_test::WriteBytes(tmp_.Sub("msginfo.bbs"), info);
}

TEST_F(HudsonSave, FullTextFileRefusesWith99) {
  base_->CloseArea();
  std::filesystem::resize_file(tmp_.Sub("msgtxt.bbs"), 65281ull * 256);  // sparse
  auto size_before = std::filesystem::file_size(tmp_.Sub("msgtxt.bbs"));
  base_ = kivo_test::MakeHudson(tmp_.path());
  ASSERT_EQ(base_->OpenArea(), 0);
  EXPECT_EQ(kivo_test::PostMessage(*base_, {{"x"}}), msgbase::kHudsonTextFull);
  EXPECT_EQ(std::filesystem::file_size(tmp_.Sub("msgtxt.bbs")), size_before);
  EXPECT_EQ(std::filesystem::file_size(tmp_.Sub("msghdr.bbs")), 0u);
  std::filesystem::resize_file(tmp_.Sub("msgtxt.bbs"), 65280ull * 256);
  EXPECT_EQ(kivo_test::PostMessage(*base_, {{"x"}}), 0);
  EXPECT_EQ(Contents().messages.at(0).header.first_block, 65280);
}

// Another program holding byte 406 or byte 407 of msginfo.bbs keeps the poster
// out; bytes around them do not.
TEST_F(HudsonSave, BaseWideLockOnBytes406And407) {
  const struct {
    uint64_t offset, length;
    bool blocks;
  } cases[] = {{406, 1, true}, {407, 1, true}, {406, 2, true}, {0, 406, false}, {408, 10, false}};
  for (const auto& c : cases) {
    platform::File other;
    ASSERT_TRUE(other.Open(tmp_.Sub("msginfo.bbs"), platform::kOpenReadWriteDenyNone).ok());
    ASSERT_TRUE(other.Lock(c.offset, c.length).ok());
    auto before = kivo_test::Snapshot(tmp_.path());
    sleeps_ = 0;
    uint16_t code = kivo_test::PostMessage(*base_, {{"locked?"}});
    std::string what = std::to_string(c.offset) + "+" + std::to_string(c.length);
    if (c.blocks) {
      EXPECT_EQ(code, msgbase::kHudsonLockFailed) << what;
      EXPECT_EQ(kivo_test::Snapshot(tmp_.path()), before) << what;
      EXPECT_GE(sleeps_, 100) << what;  // it waited, attempt after attempt
    } else {
      EXPECT_EQ(code, 0) << what;
      EXPECT_EQ(sleeps_, 0) << what;
    }
    ASSERT_TRUE(other.Unlock(c.offset, c.length).ok());
  }
  EXPECT_EQ(kivo_test::PostMessage(*base_, {{"free again"}}), 0);
}

// The lock is taken before the update and given back after: while our poster is
// inside SaveMessage, another handle cannot take either byte.
TEST_F(HudsonSave, LockIsHeldWhileTheCallerHoldsIt) {
  ASSERT_TRUE(base_->LockArea());
  platform::File other;
  ASSERT_TRUE(other.Open(tmp_.Sub("msginfo.bbs"), platform::kOpenReadWriteDenyNone).ok());
  EXPECT_EQ(other.Lock(406, 1).code(), 33);
  EXPECT_EQ(other.Lock(407, 1).code(), 33);
  // With the lock held by the caller, SaveMessage leaves it held and the counters
  // reach the file only when the caller unlocks.
  ASSERT_EQ(kivo_test::PostMessage(*base_, {{"held"}}), 0);
  EXPECT_EQ(other.Lock(406, 1).code(), 33);
  EXPECT_EQ(Contents().info.high_number, 0);
  ASSERT_TRUE(base_->UnlockArea());
  EXPECT_EQ(Contents().info.high_number, 1);
  EXPECT_TRUE(other.Lock(406, 2).ok());
}

TEST_F(HudsonSave, ClosingWithTheLockHeldWritesTheCounters) {
  ASSERT_TRUE(base_->LockArea());
  ASSERT_EQ(kivo_test::PostMessage(*base_, {{"held"}}), 0);
  EXPECT_EQ(base_->CloseArea(), 0);
  EXPECT_EQ(Contents().info.high_number, 1);
  platform::File other;
  ASSERT_TRUE(other.Open(tmp_.Sub("msginfo.bbs"), platform::kOpenReadWriteDenyNone).ok());
  EXPECT_TRUE(other.Lock(406, 2).ok());
}

// Each poster re-reads the counters under the lock: two open objects posting in
// turn number their messages 1, 2, 3, 4.
TEST_F(HudsonSave, CountersAreReReadUnderTheLock) {
  auto second = kivo_test::MakeHudson(tmp_.path());
  ASSERT_EQ(second->OpenArea(), 0);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(kivo_test::PostMessage(*base_, {{"a"}}), 0);
    ASSERT_EQ(kivo_test::PostMessage(*second, {{"b"}}), 0);
  }
  second->CloseArea();
  HudsonContents got = Contents();
  ASSERT_EQ(got.messages.size(), 4u);
  for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(got.messages[i].header.number, i + 1);
  EXPECT_EQ(got.info.high_number, 4);
  EXPECT_EQ(got.info.total, 4);
  EXPECT_EQ(got.info.board_count[0], 4);
}

// A write that fails part-way (here the export list, a directory instead of a
// file) takes back what was written: the base is as before and the next message
// gets the number the failed one would have had.
TEST_F(HudsonSave, FailedSaveLeavesTheBaseAsItWas) {
  ASSERT_EQ(kivo_test::PostMessage(*base_, {{"one"}}), 0);
  kivo_test::MakeDir(tmp_.Sub("echomail.bbs"));
  auto before = kivo_test::Snapshot(tmp_.path());
  TestMessage m{{"two"}};
  m.kind = 1;
  m.echo = true;
  EXPECT_NE(kivo_test::PostMessage(*base_, m), 0);
  EXPECT_EQ(kivo_test::Snapshot(tmp_.path()), before);
  EXPECT_EQ(kivo_test::PostMessage(*base_, {{"three"}}), 0);
  HudsonContents got = Contents();
  ASSERT_EQ(got.messages.size(), 2u);
  EXPECT_EQ(got.messages[1].header.number, 2);
  EXPECT_EQ(got.messages[1].text, "three\r");
  std::filesystem::remove(tmp_.Sub("echomail.bbs"));
}

TEST_F(HudsonSave, SaveOnAClosedBaseIsRefused) {
  auto closed = kivo_test::MakeHudson(tmp_.path());
  closed->BeginNewMessage();
  EXPECT_NE(closed->SaveMessage(), 0);
  EXPECT_TRUE(Contents().messages.empty());
}

}  // namespace
