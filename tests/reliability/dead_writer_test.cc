// Every moment at which a poster can die inside a save, laid out on disk. A
// save into an area of two messages is made once to learn which bytes it writes;
// the format's writing order is the table below. For each step k of that order
// the area is written as a killed poster leaves it after steps 1..k-1 (and, for
// an append, with only half of step k's bytes). Then the area must read whole,
// the next save must succeed, and after it the checker must be clean (but for
// what a kill leaves for good, see area_formats.cc), the dead message absent or
// whole, the new one there once.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "msgbase/area/area_factory.h"
#include "msgbase/squish/squish_records.h"
#include "tests/reliability/area_formats.h"
#include "tests/reliability/soak_settings.h"
#include "tests/support/temp_dir.h"

namespace reliability {
namespace {

using Files = std::map<std::string, std::string>;

// One write of a save: the bytes [from, to) of a file as the finished save left
// them. to == npos: up to the end of the file.
struct Write {
  std::string file;
  size_t from = 0;
  size_t to = std::string::npos;
  bool append = false;  // a kill can come in the middle of it
};

uint16_t Post(const std::string& area_id, const std::string& subject, int lines) {
  msgbase::MsgBaseRef base;
  if (!msgbase::OpenMessageArea(area_id, base)) return 0xFFFF;
  base->BeginNewMessage();
  for (int i = 0; i < lines; ++i) base->AppendLine(subject + " line " + std::to_string(i) + " of the text");
  base->SetMailKind(1);
  base->PutFromName("Kivo");
  base->PutToName("All");
  base->PutSubject(subject);
  base->PutDateText("12-22-26");
  base->PutTimeText("10:30:00");
  base->PutLocalFlag(true);
  base->PutEchoFlag(true);
  base->PutOrigAddr(msgbase::NetAddress{});
  base->PutDestAddr(msgbase::NetAddress{});
  uint16_t code = base->SaveMessage();
  msgbase::CloseMessageArea(base);
  return code;
}

void WriteFiles(const std::string& dir, const Files& files) {
  for (const auto& [name, bytes] : files) {
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
    kivo_test::WriteString(dir + "/" + name, bytes);
  }
}

// After how many writes of the order the message is there for readers, and
// stays after the next save.
size_t WholeAfter(const std::string& format) {
  if (format == "hudson") return 4;  // the index record: the counters take it in
  if (format == "jam") return 3;     // the header
  if (format == "ezycom") return 2;  // the header
  return 4;                          // Squish: the base header (a frame only linked is taken back)
}

// The writes of one save, in the order the format makes them.
std::vector<Write> WritingOrder(const std::string& format, const Files& before) {
  if (format == "hudson") {
    return {{"msgtxt.bbs", 0, std::string::npos, true}, {"msghdr.bbs", 0, std::string::npos, true},
            {"msgtoidx.bbs", 0, std::string::npos, true}, {"msgidx.bbs", 0, std::string::npos, true},
            {"echomail.bbs", 0, std::string::npos, true}, {"msginfo.bbs", 0, 406}};
  }
  if (format == "jam") {
    return {{"echo.jdt", 0, std::string::npos, true}, {"echo.jdx", 0, std::string::npos, true},
            {"echo.jhr", 1024, std::string::npos, true}, {"echo.jhr", 0, 1024}};
  }
  if (format == "squish") {
    msgbase::SquishBaseHeader h;
    msgbase::LoadSquishBaseHeader(reinterpret_cast<const uint8_t*>(before.at("echo.sqd").data()), &h);
    const size_t old_end = before.at("echo.sqd").size();
    return {{"echo.sqd", old_end, std::string::npos, true},
            {"echo.sqd", h.last_frame, h.last_frame + msgbase::kSquishFrameHeaderSize},
            {"echo.sqi", 0, std::string::npos, true},
            {"echo.sqd", 0, 256}};
  }
  if (format == "ezycom") {
    return {{"AREA1/MSGT007.BBS", 0, std::string::npos, true}, {"AREA1/MSGH007.BBS", 0, std::string::npos, true},
            {"MSGFAST.BBS", 0, std::string::npos, true}, {"MSGEXPRT.BBS", 0, std::string::npos},
            {"MSGCOUNT.BBS", 0, std::string::npos}};
  }
  return {};
}

class DeadWriter : public ::testing::TestWithParam<std::string> {};

TEST_P(DeadWriter, EveryMomentOfASaveIsSurvived) {
  const std::string format = GetParam();
  kivo_test::TempDir tmp;
  TestArea area(format, tmp.path());
  ASSERT_EQ(Post(area.area_id(), "first", 3), 0);
  ASSERT_EQ(Post(area.area_id(), "second", 40), 0);
  const Files before = area.Files();
  ASSERT_EQ(Post(area.area_id(), "dead", 90), 0);
  const Files after = area.Files();
  const std::vector<Write> order = WritingOrder(format, before);

  // The table must name every byte the save changed.
  Files replayed = before;
  for (const Write& w : order) {
    const std::string& full = after.at(w.file);
    std::string& now = replayed[w.file];
    size_t to = std::min(w.to, full.size());
    if (now.size() < to) now.resize(to);
    now.replace(w.from, to - w.from, full.substr(w.from, to - w.from));
  }
  ASSERT_EQ(replayed, after) << "the writing order of " << format << " misses a write";

  Files state = before;
  int states = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    for (bool half : {true, false}) {
      const Write& w = order[k];
      if (half && !w.append) continue;
      // The state after writes 1..k-1 and (half of) write k.
      Files dead = state;
      const std::string& full = after.at(w.file);
      size_t to = std::min(w.to, full.size());
      size_t from = w.append ? std::max(w.from, before.count(w.file) ? before.at(w.file).size() : 0) : w.from;
      if (from >= to) continue;  // nothing to write at this step
      if (half) to = from + (to - from) / 2;
      std::string& bytes = dead[w.file];
      if (bytes.size() < to) bytes.resize(to);
      bytes.replace(from, to - from, full.substr(from, to - from));
      if (!half) state = dead;
      const size_t writes_done = half ? k : k + 1;
      SCOPED_TRACE("killed " + std::string(half ? "in the middle of" : "after") + " write " +
                   std::to_string(k + 1) + " (" + w.file + ")");

      ++states;
      kivo_test::TempDir run;
      TestArea again(format, run.path());
      std::filesystem::remove_all(again.files_dir());
      WriteFiles(again.files_dir(), dead);
      std::vector<std::string> problems = again.Check(Ordeal::kJustKilled);
      EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
      std::string error;
      std::vector<ReadMessage> seen = ReadArea(again.area_id(), &error);
      EXPECT_EQ(error, "");
      std::map<std::string, size_t> lines_of = {{"first", 3}, {"second", 40}, {"dead", 90}, {"next", 5}};
      auto check_messages = [&](const std::vector<ReadMessage>& messages, bool with_next) {
        std::map<std::string, int> count;
        for (const ReadMessage& m : messages) {
          ++count[m.subject];
          ASSERT_TRUE(lines_of.count(m.subject)) << "a message \"" << m.subject << "\" nobody posted";
          EXPECT_EQ(m.lines.size(), lines_of[m.subject]) << m.subject << " is not whole";
        }
        EXPECT_EQ(count["first"], 1);
        EXPECT_EQ(count["second"], 1);
        EXPECT_EQ(count["dead"], writes_done >= WholeAfter(format) ? 1 : 0);
        EXPECT_EQ(count["next"], with_next ? 1 : 0);
      };
      check_messages(seen, false);

      ASSERT_EQ(Post(again.area_id(), "next", 5), 0) << "the next save is refused";
      problems = again.Check(Ordeal::kKilledBefore);
      EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
      check_messages(ReadArea(again.area_id()), true);
    }
  }
  RecordFigure("deadwriter " + format + " states=" + std::to_string(states));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, DeadWriter, ::testing::Values("hudson", "jam", "squish", "ezycom"),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

}  // namespace
}  // namespace reliability
