// The real kivocfg on a real terminal: tmux runs it in an 80 x 25 pane, keys
// are typed with send-keys and the screen read back with capture-pane. A first
// run creates kivo.cfg, the daily posting is switched on and given a base type,
// an area and a subject, and after leaving, the bytes of kivo.cfg are checked
// and kivo /POST posts the report with the command line the editor built. The
// other tests: terminals it cannot use, colours and NO_COLOR, resizing,
// signals, and a kivo.cfg that cannot be written on leaving.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "stats/config_record.h"
#include "stats/fd_setup_record.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::PathExists;
using kivo_test::ReadBytes;
using kivo_test::ReadString;

std::string FindTmux() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/tmux";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

// A private tmux server with one 80 x 25 session, killed when the object goes.
class TmuxPane {
 public:
  TmuxPane(std::string tmux, const std::string& dir)
      : tmux_(std::move(tmux)),
        socket_("kivocfg-test-" + std::to_string(getpid()) + "-" + std::to_string(++count_)) {
    options_.cwd = dir;
    options_.env = {"TERM=xterm-256color"};
  }
  ~TmuxPane() { Tmux({"kill-server"}); }

  kivo_test::RunResult Tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"-L", socket_, "-f", "/dev/null"});
    return kivo_test::Run(tmux_, args, options_);
  }
  bool Start(const std::string& command) {
    kivo_test::RunResult r = Tmux({"new-session", "-d", "-x", "80", "-y", "25", command});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return r.exit_code == 0;
  }
  void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "0"};
    args.insert(args.end(), keys.begin(), keys.end());
    kivo_test::RunResult r = Tmux(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
  }
  // Types text as it stands (no key names).
  void Type(const std::string& text) { Keys({"-l", text}); }
  std::string Screen() { return Tmux({"capture-pane", "-p", "-t", "0"}).out; }
  // The screen with lines that wrapped at the right edge joined again.
  std::string JoinedScreen() { return Tmux({"capture-pane", "-p", "-J", "-t", "0"}).out; }
  std::string Line(int row) {
    const std::string s = Screen();
    size_t at = 0;
    for (int r = 1; r < row && at != std::string::npos; ++r) {
      at = s.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return "";
    return s.substr(at, s.find('\n', at) - at);
  }
  // Waits until the screen holds text; false after some seconds. joined: in
  // the screen with wrapped lines joined.
  bool WaitFor(const std::string& text, bool joined = false) {
    for (int i = 0; i < 200; ++i) {
      if ((joined ? JoinedScreen() : Screen()).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "never saw \"" << text << "\" on\n" << Screen();
    return false;
  }
  // Copies what the program writes to the terminal from now on into path.
  void RecordOutput(const std::string& path) {
    EXPECT_EQ(Tmux({"pipe-pane", "-o", "-t", "0", "cat >> " + Quoted(path)}).exit_code, 0);
  }

 private:
  std::string tmux_;
  std::string socket_;
  kivo_test::RunOptions options_;
  static inline int count_ = 0;
};

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 200; ++i) {
    if (PathExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string TextAt(const std::vector<uint8_t>& b, size_t offset) {
  return std::string(reinterpret_cast<const char*>(b.data()) + offset + 1, b[offset]);
}

// The posting's area: longer than the 30 characters the editor once took.
constexpr const char* kArea = "msgs/fidonet.general.statistics";

TEST(KivocfgOnATerminal, FirstRunEnablePostingLeaveThenKivoPostsWithTheBuiltLine) {
  const std::string tmux = FindTmux();
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  kivo_test::TempDir tmp;
  const std::string work = tmp.Sub("work");
  kivo_test::MakeDir(work);
  kivo_test::MakeDir(work + "/fd");
  kivo_test::MakeDir(work + "/msgs");
  kivo_test::MakeDir(work + "/" + kArea);
  std::vector<uint8_t> setup(stats::kFdSetupRecordSize, 0);
  stats::FdSetupRecord fields;
  fields.systemDir = "fd";
  fields.sysopName = "Sam Sysop";
  fields.systemName = "\x8Elvsby BBS";  // code page 437: A with diaeresis
  fields.location = "Testville";
  fields.Encode(setup.data());
  kivo_test::WriteBytes(work + "/fd/setup.fd", setup);
  kivo_test::WriteBytes(work + "/fd/lastcall.fd", std::vector<uint8_t>(224, 0));
  kivo_test::WriteString(work + "/kivo.txt", "Daily report\r\nCalls in: 7\r\n");

  TmuxPane pane(tmux, work);
  ASSERT_TRUE(pane.Start("cd " + Quoted(work) + " && env FD=" + Quoted(work + "/fd") +
                         " LANG=C.UTF-8 " + Quoted(kivo_test::BinPath("kivocfg")) +
                         "; echo $? > kivocfg.exit; sleep 60"));

  ASSERT_TRUE(pane.WaitFor("Config file not found! Press \"Y\" to create."));
  pane.Keys({"y"});
  ASSERT_TRUE(pane.WaitFor("Files & Paths"));
  // Code page 437 lines and shades as their Unicode forms, 80 x 25 exactly.
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += "\u2550";
  EXPECT_EQ(pane.Line(2), rule);
  EXPECT_EQ(pane.Line(3).substr(0, 3 * 3), "\u2592\u2592\u2592");
  EXPECT_EQ(pane.Line(24).substr(0, 3 * 2), "\u2500\u2500");
  ASSERT_TRUE(PathExists(work + "/kivo.cfg"));
  // A stored code page 437 byte is shown as its character.
  pane.Keys({"Right", "Enter"});
  ASSERT_TRUE(pane.WaitFor("Systemname: \u00c4lvsby BBS"));
  pane.Keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  pane.Keys({"Left"});

  // Posting page, daily window, switch the posting on.
  pane.Keys({"Right", "Right", "Enter"});
  ASSERT_TRUE(pane.WaitFor(" Daily "));
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor("Enabled: NO"));
  pane.Keys({"Down", "Enter"});  // Down is held on the Enabled row
  ASSERT_TRUE(pane.WaitFor("Enabled: YES"));
  // Type of MsgBase: two steps from Hudson to *.msg.
  pane.Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Enter", "Enter"});
  ASSERT_TRUE(pane.WaitFor("Type of MsgBase: *.msg"));
  // Extended info, whose help follows the base type: the area directory,
  // longer than the 30 cells of the field, which scrolls.
  pane.Keys({"Down"});
  ASSERT_TRUE(pane.WaitFor("Full path of your message board (Usally the same as your Hudson board)"));
  pane.Keys({"Enter"});
  pane.Type(kArea);
  // 31 characters typed: the first two have scrolled out, the cursor stands
  // on the field's last cell.
  ASSERT_TRUE(pane.WaitFor("Extended info: " + std::string(kArea).substr(2) + std::string(11, ' ') +
                           "\u2551"));
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor(std::string("Extended info: ") + kArea));
  // Subject, four rows up, typed with blanks as UTF-8 and stored as code page
  // 437; the euro sign, which the code page lacks, is refused with the bell.
  pane.Keys({"Up", "Up", "Up", "Up", "Enter"});
  ASSERT_TRUE(pane.WaitFor("Text to use as \"Subject\""));
  const std::string output = work + "/terminal-output";
  pane.RecordOutput(output);
  pane.Type("Daily numbers \u20ac\u00d6");
  ASSERT_TRUE(pane.WaitFor("Daily numbers \u00d6 "));
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor("Subject: Daily numbers \u00d6"));
  EXPECT_NE(ReadString(output).find('\a'), std::string::npos);
  // Escape from the window, from the menu, from the menu bar: leave.
  pane.Keys({"Escape"});
  ASSERT_TRUE(pane.WaitFor("Daily postings"));
  pane.Keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  pane.Keys({"Escape"});
  ASSERT_TRUE(WaitForFile(work + "/kivocfg.exit"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ReadString(work + "/kivocfg.exit"), "0\n");
  EXPECT_TRUE(pane.WaitFor("kivocfg: the configuration is saved in kivo.cfg."));
  const std::string line = std::string("kivo.txt /FKIVO /TAll /SDaily_numbers_\x99 /AF") + kArea +
                           " /ZE /O /D ";
  EXPECT_TRUE(pane.WaitFor(std::string("kivo /POST runs: kivopost kivo.txt /FKIVO /TAll ") +
                               "/SDaily_numbers_\u00d6 /AF" + kArea + " /ZE /O /D",
                           true));

  // kivo.cfg: one record, the first-run values, the edits, the built line.
  const std::vector<uint8_t> cfg = ReadBytes(work + "/kivo.cfg");
  ASSERT_EQ(cfg.size(), 9213u);
  EXPECT_EQ(TextAt(cfg, 0), "fd");
  EXPECT_EQ(TextAt(cfg, 31), "kivo.log");
  EXPECT_EQ(TextAt(cfg, 374), "\x8Elvsby BBS");
  EXPECT_EQ(TextAt(cfg, 405), "Sam Sysop");
  EXPECT_EQ(TextAt(cfg, 436), "Testville");
  EXPECT_EQ(cfg[372], 7);
  EXPECT_EQ(TextAt(cfg, 5629), kArea);
  EXPECT_EQ(TextAt(cfg, 5885), "YES");
  EXPECT_EQ(TextAt(cfg, 6653), "Daily numbers \x99");
  EXPECT_EQ(TextAt(cfg, 7165), "*.msg");
  EXPECT_EQ(TextAt(cfg, 8701), line);
  EXPECT_TRUE(PathExists(work + "/kivo.log"));

  // kivo /POST runs kivopost with that line: the report lands in the area.
  kivo_test::RunOptions o;
  o.cwd = work;
  const kivo_test::RunResult post = kivo_test::Run(kivo_test::BinPath("kivo"), {"/POST"}, o);
  EXPECT_EQ(post.exit_code, 0) << post.out << post.err;
  EXPECT_NE(ReadString(work + "/kivo.log").find(" Posting daily stats in *.msg base."),
            std::string::npos);
  EXPECT_TRUE(PathExists(work + "/fd/fdrescan.now"));
  const std::vector<std::string> names = kivo_test::ListDir(work + "/" + kArea);
  ASSERT_EQ(names.size(), 1u) << post.out;
  const std::vector<uint8_t> msg = ReadBytes(work + "/" + kArea + "/" + names[0]);
  ASSERT_GT(msg.size(), 190u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(msg.data())), "Kivo");  // as kivopost writes names
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(msg.data()) + 36), "All");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(msg.data()) + 72), "Daily numbers \x99");
  const std::string text(msg.begin() + 190, msg.end());
  EXPECT_NE(text.find("Daily report\rCalls in: 7\r"), std::string::npos) << text;
}

TEST(KivocfgOnATerminal, ATerminalItCannotUseGetsAMessageAndNoScreen) {
  const std::string tmux = FindTmux();
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* width;
    const char* height;
    const char* term;  // how TERM is set for kivocfg
    const char* message;
  };
  const Case cases[] = {
      {"60", "20", "TERM=xterm", "kivocfg needs a terminal of at least 80 x 25 characters"},
      {"80", "24", "TERM=xterm", "kivocfg needs a terminal of at least 80 x 25 characters"},
      {"80", "25", "TERM=dumb",
       "kivocfg cannot use the terminal type \"dumb\": it cannot place the cursor."},
      {"80", "25", "TERM=no-such-terminal",
       "kivocfg cannot use the terminal type \"no-such-terminal\": this system does not know it."},
      {"80", "25", "env -u TERM", "kivocfg cannot tell what terminal this is: TERM is not set."},
      {"80", "25", "TERM=", "kivocfg cannot tell what terminal this is: TERM is not set."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + "x" + c.height + " " + c.term);
    kivo_test::TempDir tmp;
    TmuxPane pane(tmux, tmp.path());
    ASSERT_EQ(pane.Tmux({"new-session", "-d", "-x", c.width, "-y", c.height,
                         "cd " + Quoted(tmp.path()) + " && " + c.term + " " +
                             Quoted(kivo_test::BinPath("kivocfg")) +
                             " 2> kivocfg.err; echo $? > kivocfg.exit; sleep 60"})
                  .exit_code,
              0);
    ASSERT_TRUE(WaitForFile(tmp.Sub("kivocfg.exit")));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ReadString(tmp.Sub("kivocfg.exit")), "1\n");
    // One line on standard error, nothing else.
    EXPECT_EQ(ReadString(tmp.Sub("kivocfg.err")).substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(ReadString(tmp.Sub("kivocfg.err")).find('\n'),
              ReadString(tmp.Sub("kivocfg.err")).size() - 1);
    std::remove(tmp.Sub("kivocfg.err").c_str());
    EXPECT_EQ(kivo_test::ListDir(tmp.path()), std::vector<std::string>{"kivocfg.exit"});
  }
}

TEST(KivocfgOnATerminal, ColoursWithSixteenEightOrNoTerminalColours) {
  const std::string tmux = FindTmux();
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  // How tmux passes on the highlighted label (blue on light grey) and a greyed
  // out value (dark grey) of the posting window, by what the terminal offers.
  // NO_COLOR (when not empty) gives the monochrome attributes on any terminal.
  struct Case {
    const char* env;
    const char* highlight;
    const char* greyed;
  };
  const Case cases[] = {
      {"TERM=xterm-256color", "\x1b[34m\x1b[47m        Enabled:", "\x1b[90m KIVO"},
      {"TERM=screen", "\x1b[34m\x1b[47m        Enabled:", "\x1b[1m\x1b[30m KIVO"},
      {"TERM=vt100", "\x1b[7m        Enabled:", "\x1b[1m KIVO"},
      {"TERM=xterm-256color NO_COLOR=1", "\x1b[7m        Enabled:", "\x1b[1m KIVO"},
      {"TERM=screen NO_COLOR=yes", "\x1b[7m        Enabled:", "\x1b[1m KIVO"},
      {"TERM=xterm-256color NO_COLOR=", "\x1b[34m\x1b[47m        Enabled:", "\x1b[90m KIVO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    kivo_test::TempDir tmp;
    ASSERT_TRUE(stats::CreateConfigRecord(tmp.Sub("kivo.cfg"), stats::ConfigRecord::Defaults()).ok());
    TmuxPane pane(tmux, tmp.path());
    ASSERT_TRUE(pane.Start("cd " + Quoted(tmp.path()) + " && LANG=C.UTF-8 " + c.env + " " +
                           Quoted(kivo_test::BinPath("kivocfg")) + "; sleep 60"));
    ASSERT_TRUE(pane.WaitFor("Files & Paths"));
    pane.Keys({"Right", "Right", "Enter", "Enter"});
    ASSERT_TRUE(pane.WaitFor("Enabled: NO"));
    const std::string screen = pane.Tmux({"capture-pane", "-p", "-e", "-t", "0"}).out;
    EXPECT_NE(screen.find(c.highlight), std::string::npos) << screen;
    EXPECT_NE(screen.find(c.greyed), std::string::npos) << screen;
  }
}

TEST(KivocfgOnATerminal, ShrunkBelow80x25ItAsksForRoomThenDrawsItAllAgain) {
  const std::string tmux = FindTmux();
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  kivo_test::TempDir tmp;
  ASSERT_TRUE(stats::CreateConfigRecord(tmp.Sub("kivo.cfg"), stats::ConfigRecord::Defaults()).ok());
  TmuxPane pane(tmux, tmp.path());
  ASSERT_TRUE(pane.Start("cd " + Quoted(tmp.path()) + " && LANG=C.UTF-8 " +
                         Quoted(kivo_test::BinPath("kivocfg")) + "; sleep 60"));
  ASSERT_TRUE(pane.WaitFor("Files & Paths"));
  pane.Keys({"Right", "Enter"});
  ASSERT_TRUE(pane.WaitFor("Systemname:"));
  const std::string before = pane.Screen();
  ASSERT_EQ(pane.Tmux({"resize-window", "-x", "70", "-y", "20"}).exit_code, 0);
  ASSERT_TRUE(pane.WaitFor("70 x 20."));
  pane.Keys({"Escape"});  // not taken while the screen is too small
  ASSERT_EQ(pane.Tmux({"resize-window", "-x", "80", "-y", "25"}).exit_code, 0);
  ASSERT_TRUE(pane.WaitFor("Systemname:"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(pane.Screen(), before);
}

TEST(KivocfgOnATerminal, ASignalGivesTheTerminalBackAndWritesNothing) {
  const std::string tmux = FindTmux();
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* name;
    const char* keys;  // typed on the terminal, or nullptr
    int signal;        // sent with kill, or 0
    const char* exit;
  };
  const Case cases[] = {
      {"Ctrl-C", "C-c", 0, "130\n"},
      {"SIGTERM", nullptr, SIGTERM, "143\n"},
      {"SIGHUP", nullptr, SIGHUP, "129\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kivo_test::TempDir tmp;
    ASSERT_TRUE(stats::CreateConfigRecord(tmp.Sub("kivo.cfg"), stats::ConfigRecord::Defaults()).ok());
    const std::vector<uint8_t> before = ReadBytes(tmp.Sub("kivo.cfg"));
    TmuxPane pane(tmux, tmp.path());
    // The shell around it outlives Ctrl-C (a trap is not inherited by kivocfg)
    // and then shows how the terminal was left.
    ASSERT_TRUE(pane.Start("cd " + Quoted(tmp.path()) + " && trap 'true' INT; LANG=C.UTF-8 sh -c " +
                           Quoted("echo $$ > kivocfg.pid; exec " +
                                  Quoted(kivo_test::BinPath("kivocfg"))) +
                           "; echo $? > kivocfg.exit; stty -a > stty.txt; sleep 60"));
    ASSERT_TRUE(pane.WaitFor("Files & Paths"));
    pane.Keys({"Right", "Enter"});
    ASSERT_TRUE(pane.WaitFor("Systemname:"));
    if (c.keys) {
      pane.Keys({c.keys});
    } else {
      const pid_t pid = static_cast<pid_t>(std::atol(ReadString(tmp.Sub("kivocfg.pid")).c_str()));
      ASSERT_GT(pid, 0);
      ASSERT_EQ(kill(pid, c.signal), 0);
    }
    ASSERT_TRUE(WaitForFile(tmp.Sub("stty.txt")));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(ReadString(tmp.Sub("kivocfg.exit")), c.exit);
    // The terminal is back in line mode with echo, the editor's screen gone.
    const std::string stty = ReadString(tmp.Sub("stty.txt"));
    EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
    EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
    EXPECT_EQ(pane.Screen().find("Files & Paths"), std::string::npos) << pane.Screen();
    EXPECT_EQ(ReadBytes(tmp.Sub("kivo.cfg")), before);
    EXPECT_FALSE(PathExists(tmp.Sub("kivo.log")));
  }
}

}  // namespace

namespace {

TEST(KivocfgOnATerminal, AFailingSaveAsksAgainNamesTheErrorAndLeavesTheFileAlone) {
  const std::string tmux = FindTmux();
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  // A file-size limit of 1024 bytes stops the write of the 9213-byte record
  // (the size signal ignored, as a shell with that limit leaves it).
  kivo_test::TempDir tmp;
  ASSERT_TRUE(stats::CreateConfigRecord(tmp.Sub("kivo.cfg"), stats::ConfigRecord::Defaults()).ok());
  const std::vector<uint8_t> before = ReadBytes(tmp.Sub("kivo.cfg"));
  TmuxPane pane(tmux, tmp.path());
  ASSERT_TRUE(pane.Start("cd " + Quoted(tmp.path()) + " && trap '' XFSZ; LANG=C.UTF-8 prlimit --fsize=1024 " +
                         Quoted(kivo_test::BinPath("kivocfg")) +
                         " 2> kivocfg.err; echo $? > kivocfg.exit; sleep 60"));
  ASSERT_TRUE(pane.WaitFor("Files & Paths"));
  // The posting switched on: a change far behind the first 1024 bytes.
  pane.Keys({"Right", "Right", "Enter", "Enter"});
  ASSERT_TRUE(pane.WaitFor("Enabled: NO"));
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor("Enabled: YES"));
  pane.Keys({"Escape"});
  ASSERT_TRUE(pane.WaitFor("Daily postings"));
  pane.Keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  pane.Keys({"Escape"});
  ASSERT_TRUE(pane.WaitFor("kivocfg could not write kivo.cfg: error 101 (Disk write error)."));
  ASSERT_TRUE(pane.WaitFor("Press \"R\" to try again, or \"L\" to leave without saving the changes."));
  // Trying again meets the same limit and asks again; other keys do nothing.
  ASSERT_TRUE(pane.Tmux({"clear-history", "-t", "0"}).exit_code == 0);
  pane.Keys({"r", "Escape", "x"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(kivo_test::PathExists(tmp.Sub("kivocfg.exit")));
  EXPECT_TRUE(pane.WaitFor("kivocfg could not write kivo.cfg: error 101 (Disk write error)."));
  pane.Keys({"L"});
  ASSERT_TRUE(WaitForFile(tmp.Sub("kivocfg.exit")));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ReadString(tmp.Sub("kivocfg.exit")), "101\n");
  EXPECT_EQ(ReadString(tmp.Sub("kivocfg.err")),
            "KIVOCFG: run-time error 101 (Disk write error): kivo.cfg\n"
            "kivocfg: the changes were not saved.\n");
  EXPECT_EQ(ReadBytes(tmp.Sub("kivo.cfg")), before);
  EXPECT_TRUE(kivo_test::PathExists(tmp.Sub("kivo.log")));
}

}  // namespace
