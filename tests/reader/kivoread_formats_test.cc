// kivoread on every format, against the built programs: areas that kivopost
// wrote, read by an unprivileged user from read-only copies; --check on whole,
// damaged and killed-writer areas; the list's width, dates and attributes;
// texts on a pipe; ranges and searches; a full output device.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "msgbase/area/area_factory.h"
#include "platform/file.h"
#include "tests/support/holder_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::BinPath;
using kivo_test::RunOptions;
using kivo_test::RunResult;

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(out.substr(at, end - at));
  }
  return lines;
}

// One area of a format in dir/area, with two messages kivopost saved.
struct Area {
  std::string format, id, files;
};

Area MakeArea(const std::string& format, const std::string& dir) {
  Area a;
  a.format = format;
  a.files = dir + "/area";
  kivo_test::MakeDir(a.files);
  if (format == "hudson") a.id = "H001" + a.files + "/";
  if (format == "jam") a.id = "J" + a.files + "/echo";
  if (format == "squish") a.id = "S" + a.files + "/echo";
  if (format == "fido") a.id = "F" + a.files + "/";
  if (format == "ezycom") {
    kivo_test::MakeDir(a.files + "/AREA1");
    a.id = "E0007" + a.files + "/";
  }
  if (format == "jam" || format == "squish") {
    msgbase::MsgBaseRef ref;
    EXPECT_TRUE(msgbase::MakeMessageBase(a.id, ref));
    if (ref) {
      EXPECT_EQ(ref->CreateArea(0, 0), 0);
    }
    msgbase::DisposeMessageBase(ref);
  }
  kivo_test::WriteString(dir + "/a.txt", "%Sdaily_stats\r\nCalls: 12 Bj\x94rn\r\n");
  kivo_test::WriteString(dir + "/b.txt", "%Tjohn_smith\r\n%SNetmail_test\r\nhello\r\n");
  RunOptions o;
  o.cwd = dir;
  EXPECT_EQ(kivo_test::Run(BinPath("kivopost"), {"a.txt", "-A" + a.id, "-P"}, o).out, "Message Saved\n");
  EXPECT_EQ(kivo_test::Run(BinPath("kivopost"),
                           {"b.txt", "-A" + a.id, "-ZN", "-O2:201/3", "-D2:201/330.7"}, o)
                .out,
            "Message Saved\n");
  return a;
}

// A private tmux server whose one pane (width x height) runs command and then
// prints END; the pane's screen, and keys typed into it.
class TmuxPane {
 public:
  TmuxPane(const std::string& command, const std::vector<std::string>& env, int width = 80,
           int height = 25)
      : env_(env) {
    static int count = 0;
    socket_ = "kivoread-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
    EXPECT_EQ(Tmux({"new-session", "-d", "-x", std::to_string(width), "-y", std::to_string(height),
                    command + "; echo END; sleep 30"})
                  .exit_code,
              0);
  }
  ~TmuxPane() { Tmux({"kill-server"}); }
  // The screen once it shows `text` (or after 10 s); with joined, wrapped rows
  // joined into one.
  std::string ScreenWith(const std::string& text, bool joined = false) {
    std::string screen;
    for (int i = 0; i < 200 && screen.find(text) == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      screen = Tmux({"capture-pane", "-p", "-t", "0"}).out;
    }
    return joined ? Tmux({"capture-pane", "-p", "-J", "-t", "0"}).out : screen;
  }
  void Keys(const std::string& keys) { Tmux({"send-keys", "-t", "0", keys}); }

 private:
  RunResult Tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"-L", socket_, "-f", "/dev/null"});
    RunOptions t;
    t.env = env_;
    t.env.push_back("TERM=xterm-256color");
    return kivo_test::Run("/usr/bin/tmux", args, t);
  }
  std::vector<std::string> env_;
  std::string socket_;
};

// Runs command in an 80 x 25 pane until it prints END; the screen then.
std::string ScreenOf(const std::string& command, const std::vector<std::string>& env) {
  TmuxPane pane(command, env);
  return pane.ScreenWith("END");
}

class EveryFormat : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { area_ = MakeArea(GetParam(), tmp_.path()); }
  RunResult Read(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    RunOptions o;
    o.env = env;
    return kivo_test::Run(BinPath("kivoread"), args, o);
  }
  // The numbers of the two messages (*.msg areas that kivopost writes start at 2).
  std::string First() const { return GetParam() == "fido" ? "2" : "1"; }
  std::string Second() const { return GetParam() == "fido" ? "3" : "2"; }
  kivo_test::TempDir tmp_;
  Area area_;
};

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
                         ::testing::Values("hudson", "jam", "squish", "fido", "ezycom"));

// A copy of the area made read-only, read by user nobody: the list, a message
// and the check all work, and nothing in the copy changes.
TEST_P(EveryFormat, ReadsAReadOnlyCopyAsAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  ::chmod(tmp_.path().c_str(), 0755);
  const std::string copy = tmp_.Sub("copy");
  ASSERT_EQ(std::system(("cp -r " + area_.files + " " + copy + " && chmod -R a-w " + copy).c_str()), 0);
  std::string id = area_.id;
  id.replace(id.find(area_.files), area_.files.size(), copy);
  auto as_nobody = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", BinPath("kivoread")});
    return kivo_test::Run("/usr/bin/setpriv", args);
  };
  const std::string before = kivo_test::Run("/bin/sh", {"-c", "ls -laR --full-time " + copy}).out;
  RunResult r = as_nobody({id});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("2 messages"), std::string::npos) << r.out;
  r = as_nobody({id, First()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Subject: daily stats"), std::string::npos) << r.out;
  r = as_nobody({"--check", id});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(kivo_test::Run("/bin/sh", {"-c", "ls -laR --full-time " + copy}).out, before);
  EXPECT_EQ(std::system(("chmod -R u+w " + copy).c_str()), 0);
}

// The list fits 80 columns on a pipe with the date as YYYY-MM-DD HH:MM; the
// show gives the whole date, the addresses as stored, and ends with the text.
TEST_P(EveryFormat, ListAndShowTakeOneShape) {
  RunResult r = Read({area_.id});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 5u) << r.out;
  for (const std::string& l : lines) EXPECT_LT(l.size(), 80u) << l;
  for (int row : {2, 3}) {
    const std::string& l = lines[static_cast<size_t>(row)];
    EXPECT_EQ(l[58], '-') << l;
    EXPECT_EQ(l[61], '-') << l;
    EXPECT_EQ(l[64], ' ') << l;
    EXPECT_EQ(l[67], ':') << l;
    EXPECT_EQ(l.substr(54, 2), "20") << l;
  }
  EXPECT_NE(lines[2].find(" P"), std::string::npos) << lines[2];
  // Local mail is never shown as echomail; netmail is where the format stores
  // the kind (Hudson's netmail bit, JAM's message type).
  EXPECT_EQ(lines[2].substr(71).find('E'), std::string::npos) << lines[2];
  if (GetParam() == "hudson" || GetParam() == "jam") {
    EXPECT_EQ(lines[3][71], 'N') << lines[3];
  }
  r = Read({area_.id, Second()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The whole date, with seconds where the format stores them (not Hudson).
  const size_t date = r.out.find("\nDate:    20");
  ASSERT_NE(date, std::string::npos) << r.out;
  const size_t date_end = r.out.find('\n', date + 1);
  EXPECT_EQ(date_end - date - 10, GetParam() == "hudson" ? 16u : 19u) << r.out;
  EXPECT_NE(r.out.find("\n\nhello\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.substr(r.out.size() - 2), "\n\n") << r.out;
  // No format shows a zone it did not store, and Hudson keeps the point.
  const std::string to = GetParam() == "fido" || GetParam() == "hudson"
                             ? "To:      John Smith, 2:201/330.7\n"
                             : "To:      John Smith, 2:201/330";
  EXPECT_NE(r.out.find(to), std::string::npos) << r.out;
  if (GetParam() == "fido") {
    // Without its INTL line a *.msg message has no zone.
    std::string msg = kivo_test::ReadString(area_.files + "/3.msg");
    size_t intl = msg.find("\x01INTL ");
    ASSERT_NE(intl, std::string::npos);
    msg.erase(intl, msg.find('\r', intl) + 1 - intl);
    kivo_test::WriteString(area_.files + "/4.msg", msg);
    r = Read({area_.id, "4"});
    EXPECT_NE(r.out.find("From:    Kivo, 201/3\nTo:      John Smith, 201/330.7\n"), std::string::npos) << r.out;
    // Echomail: the origin line gives the sender's zone when it names the
    // stored net and node; the recipient still has none.
    const std::string no_intl = msg;
    for (const auto& [origin, from] : std::vector<std::pair<std::string, std::string>>{
             {" * Origin: A node (2:201/3)", "Kivo, 2:201/3"},
             {" * Origin: Elsewhere (3:999/9)", "Kivo, 201/3"}}) {
      msg = no_intl;
      msg.insert(msg.rfind('\0'), origin + "\r");
      kivo_test::WriteString(area_.files + "/4.msg", msg);
      r = Read({area_.id, "4"});
      EXPECT_NE(r.out.find("From:    " + from + "\nTo:      John Smith, 201/330.7\n"), std::string::npos)
          << origin << "\n" << r.out;
    }
    kivo_test::Run("/bin/rm", {area_.files + "/4.msg"});
  }
  // The last message, a range and the searches list what they match.
  EXPECT_NE(Read({"--last", "1", area_.id}).out.find("1 message\n"), std::string::npos);
  r = Read({area_.id, Second() + "-" + Second()});
  EXPECT_NE(r.out.find("Netmail test"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("daily stats"), std::string::npos) << r.out;
  r = Read({"--to", "JOHN", area_.id});
  EXPECT_NE(r.out.find("1 message\n"), std::string::npos) << r.out;
  r = Read({"--subject", "Daily", area_.id});
  EXPECT_NE(r.out.find("daily stats"), std::string::npos) << r.out;
}

// On a pipe the text is UTF-8 when the locale's set is, the stored bytes with
// --raw; the search text is compared in the same character set.
TEST_P(EveryFormat, TextsOnAPipe) {
  RunResult r = Read({area_.id, First()}, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
  EXPECT_NE(r.out.find("Calls: 12 Bj\xC3\xB6rn"), std::string::npos) << r.out;
  r = Read({area_.id, First(), "--raw"}, {"LC_ALL=C.UTF-8"});
  EXPECT_NE(r.out.find("Calls: 12 Bj\x94rn"), std::string::npos) << r.out;
  r = Read({area_.id, Second(), "--no-kludges"}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(r.out.find("\n@"), std::string::npos) << r.out;
  RunOptions o;
  o.env = {"LC_ALL=C.UTF-8"};
  r = kivo_test::Run("/bin/sh", {"-c", BinPath("kivoread") + " " + area_.id + " > /dev/full"}, o);
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_NE(r.err.find("the output could not be written"), std::string::npos) << r.err;
}

// A deleted message is left out everywhere; --deleted lists and shows it,
// marked, where the format keeps it (Hudson, JAM and Ezycom keep the record).
TEST_P(EveryFormat, DeletedMessagesAreHiddenUnlessAsked) {
  {
    msgbase::MsgBaseRef base;
    ASSERT_TRUE(msgbase::OpenMessageArea(area_.id, base));
    base->SeekFrom(static_cast<uint32_t>(std::stoul(First())));
    ASSERT_TRUE(base->SeekSucceeded());
    base->LoadHeader();
    ASSERT_EQ(base->DeleteCurrent(), 0);
    msgbase::CloseMessageArea(base);
  }
  RunResult r = Read({area_.id});
  EXPECT_NE(r.out.find("\n1 message\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("daily stats"), std::string::npos) << r.out;
  EXPECT_EQ(Read({area_.id, First()}).exit_code, 1);
  if (GetParam() == "hudson" || GetParam() == "jam" || GetParam() == "ezycom") {
    r = Read({"--deleted", area_.id});
    EXPECT_NE(r.out.find("\n2 messages\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" PLD\n"), std::string::npos) << r.out;
    r = Read({"--deleted", area_.id, First()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Attr:    Pvt Loc Del\n"), std::string::npos) << r.out;
  }
}

// JAM's deleted messages are met by walking the header file, since the
// deletion overwrote their index records: with --deleted the list is the one
// without, plus the deleted row; a range and a show find it; a record without
// its signature met on the walk is reported where it stands and ends the walk.
TEST(KivoreadJam, DeletedMessagesComeFromTheHeaderFile) {
  kivo_test::TempDir tmp;
  Area a = MakeArea("jam", tmp.path());
  RunOptions o;
  o.cwd = tmp.path();
  ASSERT_EQ(kivo_test::Run(BinPath("kivopost"), {"a.txt", "-A" + a.id}, o).out, "Message Saved\n");
  {
    msgbase::MsgBaseRef base;
    ASSERT_TRUE(msgbase::OpenMessageArea(a.id, base));
    base->SeekFrom(2);
    ASSERT_TRUE(base->SeekSucceeded());
    base->LoadHeader();
    ASSERT_EQ(base->DeleteCurrent(), 0);
    msgbase::CloseMessageArea(base);
  }
  const std::vector<std::string> plain = Lines(kivo_test::Run(BinPath("kivoread"), {a.id}).out);
  RunResult r = kivo_test::Run(BinPath("kivoread"), {"--deleted", a.id});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> all = Lines(r.out);
  ASSERT_EQ(plain.size(), 5u);
  ASSERT_EQ(all.size(), 6u) << r.out;
  EXPECT_EQ(all[2], plain[2]);
  EXPECT_EQ(all[3].substr(0, 6), "     2");
  EXPECT_NE(all[3].find("Netmail test"), std::string::npos) << all[3];
  EXPECT_EQ(all[3].back(), 'D') << all[3];
  EXPECT_EQ(all[4], plain[3]);
  EXPECT_EQ(all[5], "3 messages");
  r = kivo_test::Run(BinPath("kivoread"), {"--deleted", a.id, "2-2"});
  EXPECT_NE(r.out.find("Netmail test"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n1 message\n"), std::string::npos) << r.out;
  r = kivo_test::Run(BinPath("kivoread"), {"--deleted", a.id, "2"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Subject: Netmail test\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Del\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n\nhello\n"), std::string::npos) << r.out;
  EXPECT_EQ(kivo_test::Run(BinPath("kivoread"), {a.id, "2"}).exit_code, 1);

  // The third header loses its signature: the walk reports it and stops.
  std::string jhr = kivo_test::ReadString(a.files + "/echo.jhr");
  const size_t third = jhr.rfind(std::string("JAM\0", 4));
  ASSERT_GT(third, 1024u);
  jhr.replace(third, 4, "XXXX");
  kivo_test::WriteString(a.files + "/echo.jhr", jhr);
  r = kivo_test::Run(BinPath("kivoread"), {"--deleted", a.id});
  EXPECT_EQ(r.exit_code, 3) << r.out << r.err;
  EXPECT_NE(r.err.find("kivoread: damaged: " + a.files + "/echo.jhr offset " + std::to_string(third) +
                       ": no message header there"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("\n2 messages\n"), std::string::npos) << r.out;
}

TEST_P(EveryFormat, CheckOfAWholeArea) {
  RunResult r = Read({"--check", area_.id});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out, "Checked " + area_.id + ": whole\n");
}

// A damaged area: the check names the problem and exits 3.
TEST_P(EveryFormat, CheckOfADamagedArea) {
  const std::string f = GetParam();
  std::string file, bytes = "garbage!";
  if (f == "hudson") file = area_.files + "/msgtxt.bbs";
  if (f == "jam") file = area_.files + "/echo.jhr";
  if (f == "squish") file = area_.files + "/echo.sqd";
  if (f == "fido") file = area_.files + "/2.msg", bytes = "short";
  if (f == "ezycom") file = area_.files + "/AREA1/MSGT007.BBS";
  std::string old = kivo_test::ReadString(file);
  // Hudson and Ezycom: the texts are gone.
  if (f == "fido" || f == "ezycom" || f == "hudson") old.clear();
  if (f == "hudson") bytes.clear();
  // JAM: the first header's signature; Squish: the first frame's id.
  if (f == "jam") old.replace(1024, 4, "XXXX"), bytes.clear();
  if (f == "squish") old.replace(256, 4, "XXXX"), bytes.clear();
  kivo_test::WriteString(file, old + bytes);
  RunResult r = Read({"--check", area_.id});
  EXPECT_EQ(r.exit_code, 3) << r.out;
  EXPECT_NE(r.out.find("problem"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(area_.id.substr(1, 4)), std::string::npos) << r.out;
  // Each problem names the file and where in it.
  std::string place;
  if (f == "hudson") place = "msghdr.bbs record 0 (offset 0)";
  if (f == "jam") place = ".jhr offset 1024";
  if (f == "squish") place = ".sqd offset 256";
  if (f == "fido") place = "2.msg";
  if (f == "ezycom") place = "MSGH007.BBS offset 0";
  EXPECT_NE(r.out.find(place), std::string::npos) << r.out;
}

// What a killed writer is allowed to leave passes, named as such.
TEST_P(EveryFormat, CheckAllowsAKilledWritersLeftovers) {
  const std::string f = GetParam();
  if (f == "hudson") kivo_test::WriteString(area_.files + "/msghdr.bbs", kivo_test::ReadString(area_.files + "/msghdr.bbs") + "xx");
  if (f == "jam") kivo_test::WriteString(area_.files + "/echo.jdx", kivo_test::ReadString(area_.files + "/echo.jdx") + "xx");
  if (f == "squish") {
    std::string sqi = kivo_test::ReadString(area_.files + "/echo.sqi");
    kivo_test::WriteString(area_.files + "/echo.sqi", sqi + sqi.substr(sqi.size() - 12));
  }
  if (f == "fido") kivo_test::WriteString(area_.files + "/AB12CD34", "partial");
  if (f == "ezycom") kivo_test::WriteString(area_.files + "/AREA1/MSGH007.BBS", kivo_test::ReadString(area_.files + "/AREA1/MSGH007.BBS") + "xx");
  RunResult r = Read({"--check", area_.id});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("left by a killed writer"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(": whole, "), std::string::npos) << r.out;
}

// --check waits while a writer holds the update byte (JAM) or, on an Ezycom
// board, the text file denying writes, as another writer would, and reads the
// files once the save is done.
TEST(KivoreadCheck, WaitsForAWriterHoldingTheUpdateLock) {
  struct Case {
    const char* format;
    const char* held;  // under the area's files
    bool whole_file;   // the writer's deny-write open, not a lock of byte 0
  };
  const Case cases[] = {{"jam", "/echo.jhr", false}, {"ezycom", "/AREA1/MSGT007.BBS", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    kivo_test::TempDir tmp;
    Area a = MakeArea(c.format, tmp.path());
    platform::File held;
    const std::string path = a.files + c.held;
    kivo_test::HolderProcess writer(
        [&] {
          if (c.whole_file) return held.Open(path, platform::kOpenReadWriteDenyWrite).ok();
          return held.Open(path, platform::kOpenReadWriteDenyNone).ok() && held.Lock(0, 1).ok();
        },
        [&] {
          if (c.whole_file) (void)held.Close();
          else (void)held.Unlock(0, 1);
        });
    ASSERT_TRUE(writer.Holds());
    std::atomic<bool> done{false};
    RunResult r;
    std::thread check([&] {
      r = kivo_test::Run(BinPath("kivoread"), {"--check", a.id});
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(done) << "--check did not wait for the lock";
    ASSERT_TRUE(writer.Release());
    check.join();
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out, "Checked " + a.id + ": whole\n");
  }
}

// Garbage where the JAM headers stand, and an unreadable *.msg file: reported
// with the file and offset, exit 3, and no garbage rows.
TEST(KivoreadDamage, DamagedRecordsAreReportedNotListed) {
  kivo_test::TempDir tmp;
  ::chmod(tmp.path().c_str(), 0755);
  Area jam = MakeArea("jam", tmp.Sub("j"));
  std::string jhr = kivo_test::ReadString(jam.files + "/echo.jhr");
  for (size_t i = 1024; i < jhr.size(); ++i) jhr[i] = static_cast<char>((i * 7919) & 0xFF);
  kivo_test::WriteString(jam.files + "/echo.jhr", jhr);
  RunResult r = kivo_test::Run(BinPath("kivoread"), {jam.id});
  EXPECT_EQ(r.exit_code, 3) << r.out << r.err;
  EXPECT_NE(r.err.find("kivoread: damaged: " + jam.files + "/echo.jhr offset 1024"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("0 messages"), std::string::npos) << r.out;

  Area fido = MakeArea("fido", tmp.Sub("f"));
  ::chmod((fido.files + "/2.msg").c_str(), 0);
  RunResult f = kivo_test::Run("/usr/bin/setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                                   BinPath("kivoread"), fido.id, "2"});
  if (::geteuid() == 0) {
    EXPECT_EQ(f.exit_code, 3) << f.out << f.err;
    EXPECT_EQ(f.out, "");
    EXPECT_NE(f.err.find("2.msg offset 0"), std::string::npos) << f.err;
  }
}

// Squish keeps MSGID and the like in a control information block ahead of the
// text: shown as control lines first, left out with --no-kludges.
TEST(KivoreadSquish, ControlInformationIsShownFirst) {
  kivo_test::TempDir tmp;
  Area a = MakeArea("squish", tmp.path());
  std::string sqd = kivo_test::ReadString(a.files + "/echo.sqd");
  const std::string text = "Calls: 12 Bj\x94rn\r";
  const size_t at = sqd.find(text);
  ASSERT_NE(at, std::string::npos);
  const std::string control("\x01MSGID: 1:2/3 a\0", 16);
  sqd.replace(at, text.size(), control);
  // The first frame (behind the 256-byte base header) gets its control length.
  const size_t control_length_at = 256 + 20;
  sqd[control_length_at] = static_cast<char>(control.size());
  kivo_test::WriteString(a.files + "/echo.sqd", sqd);
  RunResult r = kivo_test::Run(BinPath("kivoread"), {a.id, "1"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\n\n@MSGID: 1:2/3 a\n"), std::string::npos) << r.out;
  r = kivo_test::Run(BinPath("kivoread"), {"--no-kludges", a.id, "1"});
  EXPECT_EQ(r.out.find("MSGID"), std::string::npos) << r.out;
}

// On a terminal, output longer than the screen goes to $PAGER (through the
// shell); --no-pager and short output go straight to the terminal.
TEST(KivoreadOnATerminal, LongOutputGoesThroughThePager) {
  if (::access("/usr/bin/tmux", X_OK) != 0) GTEST_SKIP() << "tmux is not installed";
  kivo_test::TempDir tmp;
  const std::string bin = BinPath("kivoread");
  const std::string screen =
      ScreenOf(bin + " --help; " + bin + " --version; " + bin + " --help --no-pager > " + tmp.Sub("direct"),
               {"LC_ALL=C.UTF-8", "PAGER=cat > " + tmp.Sub("paged")});
  EXPECT_NE(kivo_test::ReadString(tmp.Sub("paged")).find("Exit codes:"), std::string::npos);
  EXPECT_EQ(kivo_test::ReadString(tmp.Sub("paged")).find("kivoread 1.0b"), std::string::npos);
  EXPECT_NE(screen.find("kivoread 1.0b"), std::string::npos) << screen;
  EXPECT_NE(kivo_test::ReadString(tmp.Sub("direct")).find("Exit codes:"), std::string::npos);
}

// The boards of a Hudson and an Ezycom base, with their counts.
TEST(KivoreadOverview, ListsTheBoardsThatHoldMessages) {
  kivo_test::TempDir tmp;
  Area hudson = MakeArea("hudson", tmp.Sub("h"));
  RunResult r = kivo_test::Run(BinPath("kivoread"), {"H" + hudson.files + "/"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("H001          2 messages\n1 board, 2 messages\n"), std::string::npos) << r.out;
  Area ezycom = MakeArea("ezycom", tmp.Sub("e"));
  r = kivo_test::Run(BinPath("kivoread"), {"E" + ezycom.files + "/"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("E0007         2 messages\n"), std::string::npos) << r.out;
}

// In an 80 x 25 terminal no row of the list wraps, even with long subjects; a
// terminal wider than 80 columns gives the list its width, still unwrapped.
TEST(KivoreadOnATerminal, NoRowWrapsAndAWiderTerminalGivesItsWidth) {
  if (::access("/usr/bin/tmux", X_OK) != 0) GTEST_SKIP() << "tmux is not installed";
  kivo_test::TempDir tmp;
  Area a = MakeArea("jam", tmp.path());
  kivo_test::WriteString(tmp.Sub("c.txt"), "%S" + std::string(90, 's') + "\r\n%T" + std::string(40, 't') + "\r\nx\r\n");
  RunOptions o;
  o.cwd = tmp.path();
  kivo_test::Run(BinPath("kivopost"), {"c.txt", "-A" + a.id}, o);
  for (const auto& [width, widest_at_least] : std::vector<std::pair<int, size_t>>{{80, 70}, {120, 101}}) {
    TmuxPane pane(BinPath("kivoread") + " --no-pager " + a.id, {"LC_ALL=C.UTF-8"}, width, 25);
    const std::string screen = pane.ScreenWith("END");
    ASSERT_NE(screen.find("3 messages"), std::string::npos) << screen;
    // A wrapped row would be two screen rows that -J joins into one.
    EXPECT_EQ(screen, pane.ScreenWith("END", true));
    size_t widest = 0;
    for (const std::string& l : Lines(screen)) widest = std::max(widest, l.size());
    EXPECT_GE(widest, widest_at_least) << screen;
    EXPECT_LE(widest, static_cast<size_t>(width)) << screen;
  }
}

// With $PAGER unset, output longer than the screen goes to less -R, which
// waits at its first screen; --no-pager and a pipe write straight through.
TEST(KivoreadOnATerminal, TheDefaultPagerIsLess) {
  if (::access("/usr/bin/tmux", X_OK) != 0 || ::access("/usr/bin/less", X_OK) != 0) {
    GTEST_SKIP() << "tmux or less is not installed";
  }
  kivo_test::TempDir tmp;
  const std::string bin = "env -u PAGER -u LESS " + BinPath("kivoread");
  {
    TmuxPane pane(bin + " --help", {"LC_ALL=C.UTF-8"});
    const std::string screen = pane.ScreenWith("\n:\n");  // less's prompt
    EXPECT_EQ(Lines(screen).back(), ":") << screen;
    EXPECT_NE(screen.find("Usage"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Exit codes:"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("END"), std::string::npos) << screen;
    pane.Keys("q");
    EXPECT_NE(pane.ScreenWith("END").find("END"), std::string::npos);
  }
  for (const std::string& command : {bin + " --help --no-pager", bin + " --help | cat"}) {
    TmuxPane pane(command + " > " + tmp.Sub("out"), {"LC_ALL=C.UTF-8"});
    EXPECT_NE(pane.ScreenWith("END").find("END"), std::string::npos) << command;
    EXPECT_NE(kivo_test::ReadString(tmp.Sub("out")).find("4 the output could not be written"),
              std::string::npos)
        << command;
  }
  TmuxPane pane(bin + " --help --no-pager", {"LC_ALL=C.UTF-8"});
  EXPECT_NE(pane.ScreenWith("END").find("4 the output could not be written"), std::string::npos);
}


}  // namespace
