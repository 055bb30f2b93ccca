// kivopost and crashmail (Debian's package of that name, a tosser that
// writes JAM areas) keep each other out of an area through the same lock:
// a lock on byte 0 of the header file. Each side is caught while it holds
// the lock and paused there with SIGSTOP; the other side must then wait, and
// finish its work once the first goes on.
//
// crashmail's JAM code computes other checksums than the format's on 64-bit
// machines and misreads bytes of 0x80 and above (its header-info counters go
// wrong once a byte of them reaches 0x80, and it does not read the block
// again under the lock for the first message it writes), so it is used here
// as a lock peer and a writer only: the area is checked for its structure,
// not for crashmail's checksums and counters.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/msgbase/jam/jam_checker.h"
#include "tests/msgbase/jam/jam_peer_support.h"
#include "tests/msgbase/jam/jam_test_util.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

using jam_test::Child;
using jam_test::LockHolder;

void PauseMs(int ms) {
  struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

class JamPeerTosserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tosser_ = jam_test::FindInstalled("crashmail");
    if (tosser_.empty()) GTEST_SKIP() << "crashmail is not installed (Debian package crashmail)";
    for (const char* d : {"inb", "outb", "tmp", "area"}) kivo_test::MakeDir(dir_.Sub(d));
    base_ = dir_.Sub("area/kivotest");
    { jam_test::OpenJam(base_); }
    const std::string d = dir_.path();
    kivo_test::WriteString(dir_.Sub("prefs"),
                           jam_test::CrashmailPrefs(d, "JAM", base_, d + "/area/netmail",
                                                    d + "/area/bad", 5) +
                               "EXPORT 2:201/0\n");
    probe_ = ::open((base_ + ".jhr").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(probe_, 0);
  }
  void TearDown() override {
    if (probe_ >= 0) ::close(probe_);
  }

  // A packet of n echomail messages for the area in the inbound directory.
  void PutPacket(int n, int lines_each) {
    std::vector<jam_test::PacketMessage> messages;
    for (int i = 0; i < n; ++i) {
      jam_test::PacketMessage m;
      m.area = "KIVO.TEST";
      m.from = "Tosser Test";
      m.to = "All";
      m.subject = "Tossed " + std::to_string(i);
      m.lines.push_back("\x01MSGID: 2:201/0 " + std::to_string(10000000 + i));
      for (int l = 0; l < lines_each; ++l) m.lines.push_back("line " + std::to_string(l) + " of a tossed message");
      m.lines.push_back("--- ");
      m.lines.push_back(" * Origin: a test system (2:201/0)");
      m.lines.push_back("SEEN-BY: 201/0 3");
      m.lines.push_back("\x01PATH: 201/0");
      messages.push_back(m);
    }
    kivo_test::WriteBytes(dir_.Sub("inb/0000abcd.pkt"), jam_test::BuildPacket({2, 201, 0, 0}, {2, 201, 3, 0}, messages));
  }

  pid_t StartTosser() {
    kivo_test::RunOptions options;
    options.cwd = dir_.path();
    return kivo_test::Spawn(tosser_, {"SETTINGS", dir_.Sub("prefs"), "TOSS", "NOSECURITY"}, options);
  }

  pid_t StartPost(const std::string& file, const std::string& subject) {
    kivo_test::RunOptions options;
    options.cwd = dir_.path();
    return kivo_test::Spawn(kivo_test::BinPath("kivopost"),
                            {"/AJ" + base_, "/FKivo", "/TAll", "/S" + subject, file}, options);
  }

  uint64_t IndexRecords() { return kivo_test::ReadBytes(base_ + ".jdx").size() / 8; }

  // Watches the lock byte until `who` holds it, then stops `who` there.
  // False when `who` ended without being caught. kivopost's lock belongs to
  // its file handle (the kernel names no process for it); crashmail's to its
  // process. Only `who` is running, so either kind of holder is `who`.
  bool CatchHoldingTheLock(Child& who) {
    auto held = [&] {
      const pid_t holder = LockHolder(probe_);
      return holder == -1 || holder == who.pid();
    };
    for (int round = 0; round < 1000000; ++round) {
      if (held()) {
        if (!who.Stop()) return false;
        if (held()) return true;
        who.Continue();
      }
      if (round % 256 == 0 && !who.Running()) return false;
    }
    return false;
  }

  std::vector<std::string> Subjects() {
    std::vector<std::string> subjects;
    for (const auto& m : jam_test::LoadJamArea(base_).messages) subjects.push_back(m.Subfield(kJamSfSubject));
    return subjects;
  }

  void ExpectSoundArea() {
    jam_test::JamCheckOptions relaxed;
    relaxed.checksums = false;
    relaxed.counters = false;
    const auto report = jam_test::CheckJamArea(base_, relaxed);
    EXPECT_TRUE(report.ok()) << report.Text();
  }

  kivo_test::TempDir dir_;
  std::string tosser_;
  std::string base_;
  int probe_ = -1;
};

TEST_F(JamPeerTosserTest, TosserWaitsWhileKivopostHoldsTheLock) {
  // A text long enough that kivopost copies it into the area for a while
  // under the lock.
  std::string text;
  const std::string line(199, 'k');
  for (int i = 0; i < 20000; ++i) text += line + "\r\n";
  kivo_test::WriteString(dir_.Sub("big.txt"), text);
  PutPacket(3, 5);

  std::unique_ptr<Child> post;
  for (int attempt = 0; attempt < 10 && !post; ++attempt) {
    auto p = std::make_unique<Child>(StartPost("big.txt", "Big_report"));
    if (CatchHoldingTheLock(*p)) {
      post = std::move(p);
    } else {
      ASSERT_EQ(p->WaitFor(60000), 0);
    }
  }
  ASSERT_TRUE(post) << "kivopost was never caught holding the lock";
  const uint64_t records = IndexRecords();
  Child tosser(StartTosser());
  PauseMs(2500);
  EXPECT_TRUE(tosser.Running()) << "the tosser did not wait for the lock";
  EXPECT_EQ(IndexRecords(), records) << "the tosser wrote while kivopost held the lock";
  post->Continue();
  EXPECT_EQ(post->WaitFor(60000), 0);
  EXPECT_EQ(tosser.WaitFor(60000), 0);

  const std::vector<std::string> subjects = Subjects();
  ASSERT_GE(subjects.size(), 4u);
  const size_t n = subjects.size();
  EXPECT_EQ(subjects[n - 4], "Big report");  // kivopost's message first,
  EXPECT_EQ(subjects[n - 3], "Tossed 0");    // then the tossed ones
  EXPECT_EQ(subjects[n - 1], "Tossed 2");
  ExpectSoundArea();
}

TEST_F(JamPeerTosserTest, KivopostWaitsWhileTheTosserHoldsTheLockThenSaves) {
  PutPacket(3000, 10);
  kivo_test::WriteString(dir_.Sub("kivo.txt"), "Posted while the tosser was busy\r\n");
  Child tosser(StartTosser());
  ASSERT_TRUE(CatchHoldingTheLock(tosser))
      << "the tosser was never caught holding the lock";
  const uint64_t records = IndexRecords();
  Child post(StartPost("kivo.txt", "While_tossing"));
  PauseMs(1500);
  EXPECT_TRUE(post.Running()) << "kivopost did not wait for the lock";
  EXPECT_EQ(IndexRecords(), records) << "kivopost wrote while the tosser held the lock";
  tosser.Continue();
  EXPECT_EQ(post.WaitFor(30000), 0);
  EXPECT_EQ(tosser.WaitFor(120000), 0);

  const std::vector<std::string> subjects = Subjects();
  EXPECT_EQ(subjects.size(), 3001u);
  size_t at = 0;
  while (at < subjects.size() && subjects[at] != "While tossing") ++at;
  ASSERT_LT(at, subjects.size()) << "kivopost's message is not in the area";
  EXPECT_GE(at, records) << "kivopost's message went in before the tosser let go";
  ExpectSoundArea();
}

}  // namespace
}  // namespace msgbase
