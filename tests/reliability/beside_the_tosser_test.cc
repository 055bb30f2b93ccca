// kivopost beside the node's tosser: crashmail (Debian's package, run as an
// installed program) tosses a packet of 2,000 echomail messages into an area
// while eight kivopost processes post 100 files each into the same area.
//
// Into a JAM area every message of both arrives once, with its header fields and
// its text whole (the two keep apart through the lock on byte 0 of the header
// file). The area's active count is not compared: crashmail's JAM code on
// 64-bit machines writes wrong counters (see tests/msgbase/jam).
//
// Into a *.msg directory crashmail numbers its messages once when it starts and
// then opens N.msg with truncation, writing over whatever another program saved
// under that number in the meantime. The test counts what kivopost loses that
// way and shows that nothing else goes wrong: every tossed message is there
// once and whole, and a posted message is there whole or not at all.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "msgbase/area/area_factory.h"
#include "msgbase/jam/jam_records.h"
#include "tests/msgbase/jam/jam_checker.h"
#include "tests/msgbase/jam/jam_peer_support.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace reliability {
namespace {

constexpr int kTossed = 2000;
constexpr int kPosters = 8;
constexpr int kFilesEach = 100;

std::string TossedSubject(int i) { return "Tossed " + std::to_string(i); }
std::string PostedSubject(int p, int f) {
  return "Posted " + std::to_string(p) + "-" + std::to_string(f);
}
// The body of a message, the same in the packet and in the text files.
std::vector<std::string> Body(const std::string& subject) {
  return {"First line of " + subject, "Second line, " + std::string(60, '=') + " of " + subject,
          "Last line of " + subject};
}

class BesideTheTosser : public ::testing::Test {
 protected:
  void SetUp() override {
    tosser_ = jam_test::FindInstalled("crashmail");
    if (tosser_.empty()) GTEST_SKIP() << "crashmail is not installed (Debian package crashmail)";
    for (const char* d : {"inb", "outb", "tmp", "area"}) kivo_test::MakeDir(dir_.Sub(d));
  }

  void WritePrefs(const std::string& kind, const std::string& area_path) {
    const std::string d = dir_.path();
    kivo_test::WriteString(dir_.Sub("prefs"), jam_test::CrashmailPrefs(d, kind, area_path,
                                                                        d + "/netmail",
                                                                        d + "/bad", 1));
  }

  void WritePacket() {
    std::vector<jam_test::PacketMessage> messages;
    for (int i = 0; i < kTossed; ++i) {
      jam_test::PacketMessage m;
      m.area = "KIVO.TEST";
      m.from = "Tosser Test";
      m.to = "All";
      m.subject = TossedSubject(i);
      m.lines.push_back("\x01MSGID: 2:201/0 " + std::to_string(20000000 + i));
      for (const std::string& l : Body(m.subject)) m.lines.push_back(l);
      m.lines.push_back(" * Origin: a test system (2:201/0)");
      m.lines.push_back("SEEN-BY: 201/0 3");
      m.lines.push_back("\x01PATH: 201/0");
      messages.push_back(m);
    }
    kivo_test::WriteBytes(dir_.Sub("inb/0000beef.pkt"),
                          jam_test::BuildPacket({2, 201, 0, 0}, {2, 201, 3, 0}, messages));
  }

  // Each poster's files in a directory of its own: the subject comes from a
  // text command of the file.
  void WriteTexts() {
    for (int p = 0; p < kPosters; ++p) {
      const std::string dir = dir_.Sub("texts" + std::to_string(p));
      kivo_test::MakeDir(dir);
      for (int f = 0; f < kFilesEach; ++f) {
        std::string text = "%S" + PostedSubject(p, f) + "\r\n";
        for (const std::string& l : Body(PostedSubject(p, f))) text += l + "\r\n";
        char name[32];
        std::snprintf(name, sizeof name, "/t%03d.txt", f);
        kivo_test::WriteString(dir + name, text);
      }
    }
  }

  // Starts the toss and the eight posters at once and waits for all of them.
  void RunAll(const std::string& area_id) {
    std::vector<pid_t> posters;
    kivo_test::RunOptions toss;
    toss.cwd = dir_.path();
    const pid_t tosser =
        kivo_test::Spawn("/usr/bin/timeout", {"300", tosser_, "SETTINGS", dir_.Sub("prefs"), "TOSS",
                                              "NOSECURITY"},
                         toss);
    for (int p = 0; p < kPosters; ++p) {
      kivo_test::RunOptions options;
      options.cwd = dir_.Sub("texts" + std::to_string(p));
      // The screen lines go to a file of the poster's directory.
      posters.push_back(kivo_test::Spawn(
          "/bin/sh", {"-c", "exec \"$0\" \"$1\" -FKivo -TAll -ZE '*.txt' > screen.out",
                      kivo_test::BinPath("kivopost"), "-A" + area_id},
          options));
    }
    for (pid_t p : posters) EXPECT_EQ(kivo_test::Wait(p), 0);
    EXPECT_EQ(kivo_test::Wait(tosser), 0);
    std::string all_saved;
    for (int f = 0; f < kFilesEach; ++f) all_saved += "Message Saved\n";
    for (int p = 0; p < kPosters; ++p) {
      EXPECT_EQ(kivo_test::ReadString(dir_.Sub("texts" + std::to_string(p) + "/screen.out")), all_saved)
          << "poster " << p;
    }
  }

  kivo_test::TempDir dir_;
  std::string tosser_;
};

// Whether text holds the body lines of subject, in order, each ended by CR.
bool HasBody(const std::string& text, const std::string& subject) {
  std::string body;
  for (const std::string& l : Body(subject)) body += l + "\r";
  return text.find(body) != std::string::npos;
}

TEST_F(BesideTheTosser, IntoJamEveryMessageOfBothArrivesOnceAndWhole) {
  const std::string base = dir_.Sub("area/kivotest");
  {
    msgbase::MsgBaseRef jam;
    ASSERT_TRUE(msgbase::MakeMessageBase("J" + base, jam));
    ASSERT_EQ(jam->CreateArea(0, 0), 0);
  }
  WritePrefs("JAM", base);
  WritePacket();
  WriteTexts();
  RunAll("J" + base);

  const jam_test::JamAreaImage area = jam_test::LoadJamArea(base);
  EXPECT_TRUE(area.problems.empty());
  std::map<std::string, int> seen;
  for (const jam_test::JamMessageImage& m : area.messages) {
    const std::string subject = m.Subfield(msgbase::kJamSfSubject);
    ++seen[subject];
    const bool tossed = subject.rfind("Tossed ", 0) == 0;
    EXPECT_EQ(m.Subfield(msgbase::kJamSfSender), tossed ? "Tosser Test" : "Kivo") << subject;
    EXPECT_EQ(m.Subfield(msgbase::kJamSfRecipient), "All") << subject;
    EXPECT_TRUE(HasBody(m.text, subject)) << subject << ": " << m.text;
  }
  int missing = 0;
  for (int i = 0; i < kTossed; ++i) missing += seen[TossedSubject(i)] != 1;
  for (int p = 0; p < kPosters; ++p) {
    for (int f = 0; f < kFilesEach; ++f) missing += seen[PostedSubject(p, f)] != 1;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(area.messages.size(), static_cast<size_t>(kTossed + kPosters * kFilesEach));
  jam_test::JamCheckOptions relaxed;
  relaxed.checksums = false;
  relaxed.counters = false;
  const jam_test::JamCheckReport report = jam_test::CheckJamArea(base, relaxed);
  EXPECT_TRUE(report.ok()) << report.Text();
}

// The fields of a *.msg file this test needs: the header's names and subject
// (NUL-ended in their fields) and the text after the 190-byte header.
struct MsgFile {
  std::string from, to, subject, text;
};

MsgFile ReadMsgFile(const std::string& path) {
  const std::string bytes = kivo_test::ReadString(path);
  MsgFile m;
  if (bytes.size() < 190) return m;
  auto field = [&](size_t at, size_t width) {
    const std::string f = bytes.substr(at, width);
    return f.substr(0, f.find('\0'));
  };
  m.from = field(0, 36);
  m.to = field(36, 36);
  m.subject = field(72, 72);
  m.text = bytes.substr(190);
  m.text = m.text.substr(0, m.text.find('\0'));
  return m;
}

TEST_F(BesideTheTosser, IntoAMsgDirectoryTheTosserWritesOverPostedMessages) {
  const std::string area = dir_.Sub("area");
  WritePrefs("MSG", area);
  WritePacket();
  WriteTexts();
  RunAll("F" + area);

  std::map<std::string, int> seen;
  for (const std::string& name : kivo_test::ListDir(area)) {
    if (name.size() < 5 || name.substr(name.size() - 4) != ".msg") continue;
    const MsgFile m = ReadMsgFile(area + "/" + name);
    ++seen[m.subject];
    const bool tossed = m.subject.rfind("Tossed ", 0) == 0;
    EXPECT_EQ(m.from, tossed ? "Tosser Test" : "Kivo") << name;
    EXPECT_EQ(m.to, "All") << name;
    EXPECT_TRUE(HasBody(m.text, m.subject)) << name << " (" << m.subject << "): " << m.text;
  }
  for (int i = 0; i < kTossed; ++i) EXPECT_EQ(seen[TossedSubject(i)], 1) << TossedSubject(i);
  int lost = 0;
  for (int p = 0; p < kPosters; ++p) {
    for (int f = 0; f < kFilesEach; ++f) {
      const int n = seen[PostedSubject(p, f)];
      EXPECT_LE(n, 1) << PostedSubject(p, f);
      lost += n == 0;
    }
  }
  // What the tosser wrote over: reported, not a fault of kivopost (every post
  // said "Message Saved" and was there when it said so).
  std::printf("posted messages overwritten by the tosser: %d of %d\n", lost, kPosters * kFilesEach);
  RecordProperty("overwritten", lost);
}

}  // namespace
}  // namespace reliability
