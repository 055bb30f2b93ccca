// The write that completes a save is the one most easily taken for granted: the
// header-info block a JAM writer gives back with its lock, the counters of a
// Hudson base, the index a Squish writer gives back with its lock. When the disk
// refuses it, the save is reported failed, with the cause and the file beside
// the format's code, the area is left as if the save had never been, and the
// next save goes in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "msgbase/area/area_factory.h"
#include "msgbase/hudson/hudson_records.h"
#include "platform/file.h"
#include "tests/reliability/area_formats.h"
#include "tests/support/temp_dir.h"

namespace reliability {
namespace {

// Ignoring case: Hudson's files are spelled in capitals on disk.
bool EndsWith(const std::string& s, const std::string& end) {
  if (s.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), s.end() - static_cast<long>(end.size()),
                    [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

uint16_t PostOne(const std::string& area_id, const std::string& subject) {
  msgbase::MsgBaseRef base;
  if (!msgbase::OpenMessageArea(area_id, base)) return 0xFFFF;
  base->BeginNewMessage();
  base->AppendLine("The text of " + subject);
  base->PutFromName("Sysop");
  base->PutToName("All");
  base->PutSubject(subject);
  const uint16_t code = base->SaveMessage();
  msgbase::CloseMessageArea(base);
  return code;
}

TEST(WriteBackFault, ARefusedLastWriteFailsTheSave) {
  struct Case {
    const char* format;
    const char* file;   // the end of the name of the file whose write fails
    uint64_t position;  // where that write starts
    uint16_t code;      // what SaveMessage returns
  };
  const Case cases[] = {
      {"jam", ".jhr", 0, 101},               // the header-info block, under the lock
      {"hudson", "msginfo.bbs", 0, 5},       // the counters, under the base lock
      {"squish", ".sqi", 0, 101},            // the index at the release
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    kivo_test::TempDir tmp;
    TestArea area(c.format, tmp.Sub("area"));
    msgbase::MsgBaseRef base;
    ASSERT_TRUE(msgbase::OpenMessageArea(area.area_id(), base));
    const uint32_t before = base->CountMessages();
    base->BeginNewMessage();
    base->AppendLine("A text whose save does not complete.");
    base->PutFromName("Sysop");
    base->PutToName("All");
    base->PutSubject("fault");
    int refused = 0;
    platform::SetWriteFaultForTesting([&](const std::string& path, uint64_t position, size_t) {
      if (EndsWith(path, c.file) && position == c.position) {
        ++refused;
        return platform::IoStatus::Dos(101);
      }
      return platform::IoStatus::Ok();
    });
    const uint16_t saved = base->SaveMessage();
    platform::SetWriteFaultForTesting(nullptr);
    EXPECT_GE(refused, 1);
    EXPECT_EQ(saved, c.code);
    EXPECT_EQ(base->LastStatus().code(), 101);
    EXPECT_TRUE(EndsWith(base->LastStatus().file(), c.file)) << base->LastStatus().file();
    msgbase::CloseMessageArea(base);
    // The counters on disk did not take the message in.
    ASSERT_TRUE(msgbase::OpenMessageArea(area.area_id(), base));
    EXPECT_EQ(base->CountMessages(), before);
    msgbase::CloseMessageArea(base);
    // And the next save goes in as if the failed one had never been.
    ASSERT_EQ(PostOne(area.area_id(), "next"), 0);
    ASSERT_TRUE(msgbase::OpenMessageArea(area.area_id(), base));
    EXPECT_EQ(base->CountMessages(), before + 1);
    msgbase::CloseMessageArea(base);
    EXPECT_EQ(area.Check(Ordeal::kFailedSave), std::vector<std::string>{});
  }
}


// A Hudson writer that died after all the records of a message and before its
// counters, and another after its header: the next open cuts the second off
// and counts the first in under the lock. When those
// counters cannot be written, the open fails instead of going on without them.
TEST(WriteBackFault, HudsonCountersOfADeadWritersMessageRefusedFailTheOpen) {
  kivo_test::TempDir tmp;
  TestArea area("hudson", tmp.Sub("area"));
  ASSERT_EQ(PostOne(area.area_id(), "first"), 0);
  ASSERT_EQ(PostOne(area.area_id(), "second"), 0);
  const std::map<std::string, std::string> before = area.Files();
  ASSERT_EQ(PostOne(area.area_id(), "dead"), 0);
  ASSERT_TRUE(before.count("msginfo.bbs"));
  kivo_test::WriteString(area.files_dir() + "/msginfo.bbs", before.at("msginfo.bbs"));
  // And the next writer died after its header: the record counts disagree, so
  // the open repairs the base under the lock.
  const std::string header_file = area.files_dir() + "/msghdr.bbs";
  const std::string headers = kivo_test::ReadString(header_file);
  ASSERT_GE(headers.size(), msgbase::hudson::kHeaderSize);
  kivo_test::WriteString(header_file, headers + headers.substr(headers.size() - msgbase::hudson::kHeaderSize));

  int refused = 0;
  platform::SetWriteFaultForTesting([&](const std::string& path, uint64_t, size_t) {
    if (!EndsWith(path, "msginfo.bbs")) return platform::IoStatus::Ok();
    ++refused;
    return platform::IoStatus::Dos(101);
  });
  msgbase::MsgBaseRef base;
  const bool opened = msgbase::OpenMessageArea(area.area_id(), base);
  platform::SetWriteFaultForTesting(nullptr);
  EXPECT_GE(refused, 1);
  EXPECT_FALSE(opened);
  if (opened) msgbase::CloseMessageArea(base);
  // Without the fault the base opens again and the next save counts the dead
  // writer's whole message in with its own.
  ASSERT_EQ(PostOne(area.area_id(), "after"), 0);
  ASSERT_TRUE(msgbase::OpenMessageArea(area.area_id(), base));
  EXPECT_EQ(base->CountMessages(), 4u);
  msgbase::CloseMessageArea(base);
}

// A *.msg message's header edits wait in the file's window until it is written
// back: a write-back that fails is the header rewrite's failure, not lost at the
// close.
TEST(WriteBackFault, ARefusedFidoHeaderEditFailsTheRewrite) {
  kivo_test::TempDir tmp;
  TestArea area("fido", tmp.Sub("area"));
  msgbase::MsgBaseRef base;
  ASSERT_TRUE(msgbase::OpenMessageArea(area.area_id(), base));
  base->BeginNewMessage();
  base->AppendLine("A message to mark received.");
  ASSERT_EQ(base->SaveMessage(), 0);
  base->SeekFrom(0);
  ASSERT_TRUE(base->SeekSucceeded());
  base->LoadHeader();
  base->PutReceivedFlag(true);
  platform::SetWriteFaultForTesting([](const std::string& path, uint64_t, size_t) {
    return EndsWith(path, ".msg") ? platform::IoStatus::Dos(101) : platform::IoStatus::Ok();
  });
  const uint16_t rewritten = base->RewriteHeader();
  platform::SetWriteFaultForTesting(nullptr);
  EXPECT_EQ(rewritten, 101);
  EXPECT_TRUE(EndsWith(base->LastStatus().file(), ".msg")) << base->LastStatus().file();
  msgbase::CloseMessageArea(base);
}

}  // namespace
}  // namespace reliability
