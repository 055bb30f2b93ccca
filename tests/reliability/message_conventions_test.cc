// The long options of kivopost in every format, through real kivopost runs: what
// each adds is read back through the format's reading side and the area passes
// its checker; eight posters at once with --msgid give every message its own
// serial, increasing in each poster's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "tests/reliability/area_formats.h"
#include "tests/reliability/child_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace reliability {
namespace {

using kivo_test::BinPath;

class MessageConventions : public ::testing::TestWithParam<std::string> {
 protected:
  kivo_test::RunOptions Options() {
    kivo_test::RunOptions o;
    o.cwd = tmp_.path();
    o.env = {"XDG_STATE_HOME=" + tmp_.Sub("state"), "TZ=XST-5:30"};  // 5 h 30 east of UTC
    o.unset_env = {"KIVOPOST_OPTIONS"};
    return o;
  }
  std::vector<ReadMessage> ReadBack(const TestArea& area) {
    EXPECT_EQ(area.Check(Ordeal::kNone), std::vector<std::string>());
    std::string error;
    std::vector<ReadMessage> messages = ReadArea(area.area_id(), &error);
    EXPECT_EQ(error, "");
    return messages;
  }
  kivo_test::TempDir tmp_;
};

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_P(MessageConventions, EveryOptionIsReadBack) {
  TestArea area(GetParam(), tmp_.path());
  // UTF-8: e acute (82 in code page 437), a box line and corner (C4 B4, valid
  // UTF-8 as they stand, taken as the letter they spell), a smiley without a
  // code page 437 form, and a cut-off sequence at the end of the file.
  kivo_test::WriteString(tmp_.Sub("daily.txt"),
                         "%Sd\xc3\xa9j\xc3\xa0_vu\r\nCaf\xc3\xa9 \xe2\x94\x80\xe2\x94\xa4\r\n"
                         "\xe2\x98\xba smile\r\n%D2:201/7\r\ncut \xe2\x94");
  kivo_test::RunResult r = kivo_test::Run(
      BinPath("kivopost"),
      {"daily.txt", "-A" + area.area_id(), "-ZE", "-O2:201/3", "--msgid", "--tzutc", "--pid",
       "--charset=UTF-8", "--chrs", "--tearline=kivopost_1.0", "--origin=The_Kivo_Demo_BBS"},
      Options());
  EXPECT_EQ(r.out, "Message Saved\n");
  EXPECT_EQ(r.err, "kivopost: 1 character has no code page 437 form and became \"?\"\n");
  std::vector<ReadMessage> messages = ReadBack(area);
  ASSERT_EQ(messages.size(), 1u);
  const ReadMessage& m = messages[0];
  EXPECT_EQ(m.subject, "d\x82j\x85 vu");
  EXPECT_EQ(m.lines, (std::vector<std::string>{"Caf\x82 \xc4\xb4", "? smile", "cut \xe2\x94",
                                               "--- kivopost 1.0",
                                               " * Origin: The Kivo Demo BBS (2:201/7)"}));
  // The origin given by %D at the end of the text is the MSGID's address.
  const std::string serial = kivo_test::ReadString(tmp_.Sub("state/kivo/msgid")).substr(0, 8);
  EXPECT_EQ(Sorted(m.control_lines),
            Sorted({"\x01" "MSGID: 2:201/7 " + serial, "\x01" "TZUTC: 0530",
                    "\x01" "PID: KIVOPOST 1.0", "\x01" "CHRS: CP437 2"}));
}

TEST_P(MessageConventions, KeptUtf8IsMarkedAndCutAtACharacter) {
  TestArea area(GetParam(), tmp_.path());
  std::string e40;
  for (int i = 0; i < 20; ++i) e40 += "\xc3\xa9";  // 20 characters, 40 bytes
  // The subject holds an ESC: kivoread shows it as its glyph, never as a control.
  kivo_test::WriteString(tmp_.Sub("u.txt"), "%T" + e40 + "\r\n%FRen\xc3\xa9\r\n%S\xe2\x98\xba_\x1b[2J\r\n"
                                            "\xe2\x98\xba and \xc3\xa9\r\n");
  kivo_test::RunResult r =
      kivo_test::Run(BinPath("kivopost"), {"u.txt", "-A" + area.area_id(), "--charset=utf8", "--keep-utf8"},
                     Options());
  EXPECT_EQ(r.out, "Message Saved\n");
  EXPECT_EQ(r.err, "");
  std::vector<ReadMessage> messages = ReadBack(area);
  ASSERT_EQ(messages.size(), 1u);
  // 35 bytes of room (65 in JAM): whole characters only.
  std::string want;
  for (size_t i = 0; i < (GetParam() == "jam" ? 20u : 17u); ++i) want += "\xc3\xa9";
  EXPECT_EQ(messages[0].to, want);
  EXPECT_EQ(messages[0].lines, std::vector<std::string>{"\xe2\x98\xba and \xc3\xa9"});
  EXPECT_EQ(messages[0].control_lines, std::vector<std::string>{"\x01" "CHRS: UTF-8 4"});
  // kivoread shows the names and the subject by the CHRS line, as the body; --raw
  // gives the stored bytes.
  for (const bool raw : {false, true}) {
    std::vector<std::string> args = {area.area_id(), std::to_string(messages[0].number)};
    if (raw) args.insert(args.begin(), "--raw");
    const std::vector<std::string> shown = Lines(kivo_test::Run(BinPath("kivoread"), args, Options()).out);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[1].substr(0, 15), "From:    Ren\xc3\xa9") << raw;
    EXPECT_EQ(shown[2].substr(0, 9 + want.size()), "To:      " + want) << raw;
    EXPECT_EQ(shown[3], raw ? "Subject: \xe2\x98\xba \x1b[2J" : "Subject: \xe2\x98\xba \xe2\x86\x90[2J") << raw;
  }
}

TEST_P(MessageConventions, EightPostersAtOnceGetDistinctIncreasingMsgids) {
  TestArea area(GetParam(), tmp_.path());
  constexpr int kPosters = 8;
  constexpr int kFiles = 50;
  std::vector<pid_t> pids;
  for (int p = 0; p < kPosters; ++p) {
    const std::string dir = tmp_.Sub("poster" + std::to_string(p));
    kivo_test::MakeDir(dir);
    for (int f = 0; f < kFiles; ++f) {
      char name[16];
      std::snprintf(name, sizeof name, "%02d.txt", f);  // the finder's order is the posting order
      kivo_test::WriteString(dir + "/" + name, "%Sp" + std::to_string(p) + "_" + std::to_string(f) + "\r\nx\r\n");
    }
  }
  for (int p = 0; p < kPosters; ++p) {
    const std::string dir = tmp_.Sub("poster" + std::to_string(p));
    kivo_test::RunOptions o = Options();
    o.cwd = dir;
    pids.push_back(StartWithOutput(BinPath("kivopost"),
                                   {"-A" + area.area_id(), "-O2:201/" + std::to_string(p + 1), "--msgid",
                                    dir + "/*.txt"},
                                   tmp_.Sub("out" + std::to_string(p)), o));
  }
  for (int p = 0; p < kPosters; ++p) {
    EXPECT_EQ(Reap(pids[p]).exit_code, 0);
    EXPECT_EQ(Lines(kivo_test::ReadString(tmp_.Sub("out" + std::to_string(p)))),
              std::vector<std::string>(kFiles, "Message Saved"));
  }
  std::vector<ReadMessage> messages = ReadBack(area);
  ASSERT_EQ(messages.size(), static_cast<size_t>(kPosters * kFiles));
  std::set<std::string> serials;
  std::map<int, std::map<int, std::string>> by_poster;  // poster -> file -> serial
  for (const ReadMessage& m : messages) {
    ASSERT_EQ(m.control_lines.size(), 1u) << m.subject;
    int p = -1, f = -1;
    ASSERT_EQ(std::sscanf(m.subject.c_str(), "p%d %d", &p, &f), 2) << m.subject;
    const std::string prefix = "\x01" "MSGID: 2:201/" + std::to_string(p + 1) + " ";
    ASSERT_EQ(m.control_lines[0].substr(0, prefix.size()), prefix);
    const std::string serial = m.control_lines[0].substr(prefix.size());
    ASSERT_EQ(serial.size(), 8u);
    ASSERT_EQ(serial.find_first_not_of("0123456789abcdef"), std::string::npos) << serial;
    serials.insert(serial);
    by_poster[p][f] = serial;
  }
  EXPECT_EQ(serials.size(), static_cast<size_t>(kPosters * kFiles));
  for (const auto& [p, files] : by_poster) {
    ASSERT_EQ(files.size(), static_cast<size_t>(kFiles)) << "poster " << p;
    std::string previous;
    for (const auto& [f, serial] : files) {
      EXPECT_GT(serial, previous) << "poster " << p << " file " << f;  // same width: text order is number order
      previous = serial;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllFormats, MessageConventions,
                         ::testing::Values("hudson", "jam", "squish", "fido", "ezycom"),
                         [](const auto& param_info) { return param_info.param; });

}  // namespace
}  // namespace reliability
