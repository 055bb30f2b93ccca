// Messages that kivopost saves in a JAM area read back through jamnntpd, the
// news server of Debian's package of that name, over a real NNTP session on
// loopback. The server binds every address, so it runs in a network
// namespace of the test's own in which only loopback exists.
//
// The packaged server reads the index of an area with the wrong record size
// on 64-bit machines and so shows only every second message. The area below
// therefore alternates the messages under test with fillers, and the test
// collects the non-filler articles, whichever numbers the server gives them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "msgbase/jam/jam_time.h"
#include "tests/msgbase/jam/jam_checker.h"
#include "tests/msgbase/jam/jam_peer_support.h"
#include "tests/msgbase/jam/jam_test_util.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

constexpr uint16_t kPort = 5119;
constexpr const char* kXlat = "/etc/jamnntpd.xlat";

struct Article {
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::string> body;
  std::string Header(const std::string& name) const {
    for (const auto& h : headers) {
      if (h.first == name) return h.second;
    }
    return "<none>";
  }
};

// The NNTP session, run inside the private network: start the server, read
// every article of the group, write the transcript to `out`.
int NntpSession(const std::vector<std::string>& server_argv, const std::string& server_log,
                const std::string& out) {
  pid_t server = ::fork();
  if (server == 0) {
    FILE* log = std::fopen(server_log.c_str(), "w");
    if (log) {
      ::dup2(fileno(log), 1);
      ::dup2(fileno(log), 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : server_argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  jam_test::Child child(server);
  std::ofstream transcript(out);
  jam_test::LineClient client;
  if (!client.Connect(kPort, 5000)) return 10;
  std::string line;
  if (!client.ReadLine(&line, 5000)) return 11;
  transcript << line << "\n";
  if (!client.Send("GROUP KIVO.TEST") || !client.ReadLine(&line, 5000)) return 12;
  transcript << line << "\n";
  unsigned count = 0, first = 0, last = 0;
  if (std::sscanf(line.c_str(), "211 %u %u %u", &count, &first, &last) != 3) return 13;
  for (unsigned n = first; n <= last && n < first + 50; ++n) {
    if (!client.Send("ARTICLE " + std::to_string(n)) || !client.ReadLine(&line, 5000)) return 14;
    transcript << line << "\n";
    if (line.rfind("220", 0) != 0) continue;
    for (int guard = 0; guard < 100000; ++guard) {
      if (!client.ReadLine(&line, 5000)) return 15;
      transcript << line << "\n";
      if (line == ".") break;
    }
  }
  client.Send("QUIT");
  client.ReadLine(&line, 2000);
  transcript.close();
  ::kill(server, SIGTERM);
  child.WaitFor(2000);
  return 0;
}

// Articles of the transcript, by the number of their 220 line.
std::map<int, Article> ParseArticles(const std::string& transcript) {
  std::map<int, Article> articles;
  std::istringstream in(transcript);
  std::string line;
  while (std::getline(in, line)) {
    int number = 0;
    if (std::sscanf(line.c_str(), "220 %d", &number) != 1) continue;
    Article a;
    bool in_body = false;
    while (std::getline(in, line) && line != ".") {
      if (!in_body && line.empty()) {
        in_body = true;
      } else if (!in_body) {
        size_t colon = line.find(": ");
        if (colon != std::string::npos) a.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
      } else {
        a.body.push_back(line.rfind("..", 0) == 0 ? line.substr(1) : line);
      }
    }
    articles[number] = a;
  }
  return articles;
}

// "Tue, 22 Dec 2026 11:56:00 GMT" against a JAM time stamp.
// The area served as the group KIVO.TEST by the news server inside the
// private network; *transcript gets every article of the group as read.
void ServeArea(const kivo_test::TempDir& dir, const std::string& server, const std::string& base,
               std::string* transcript) {
  kivo_test::WriteString(dir.Sub("groups"), "KIVO.TEST A 2:201/3 " + base + "\n");
  kivo_test::WriteString(dir.Sub("allow"), "127.0.0.1 * *\n");
  kivo_test::WriteString(dir.Sub("users"), "");
  const std::vector<std::string> argv = {
      server, "-p", std::to_string(kPort), "-g", dir.Sub("groups"), "-a", dir.Sub("allow"),
      "-u", dir.Sub("users"), "-x", kXlat, "-l", dir.Sub("server.log"), "-noecholog"};
  const std::string out = dir.Sub("transcript");
  const int rc = jam_test::RunInPrivateNetwork(
      [&] { return NntpSession(argv, dir.Sub("server.out"), out); }, 60000);
  ASSERT_EQ(rc, 0) << kivo_test::ReadString(dir.Sub("server.out"))
                   << (kivo_test::PathExists(out) ? kivo_test::ReadString(out) : "");
  *transcript = kivo_test::ReadString(out);
}

// The articles of a transcript other than the fillers the tests post first.
std::vector<Article> ArticlesBesideTheFillers(const std::string& transcript) {
  std::vector<Article> shown;
  for (const auto& [number, article] : ParseArticles(transcript)) {
    if (article.Header("Subject") != "Filler") shown.push_back(article);
  }
  return shown;
}

void ExpectDate(const std::string& text, uint32_t stamp) {
  char weekday[8] = {}, month[8] = {};
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  ASSERT_EQ(std::sscanf(text.c_str(), "%3s, %d %3s %d %d:%d:%d", weekday, &day, month, &year, &hour,
                        &minute, &second),
            7)
      << text;
  const BrokenDateTime t = JamTimeToDate(stamp);
  EXPECT_EQ(day, t.day);
  EXPECT_EQ(std::string(month), MonthAbbrev(t.month));
  EXPECT_EQ(year, t.year);
  EXPECT_EQ(hour, t.hour);
  EXPECT_EQ(minute, t.minute);
  EXPECT_EQ(second, t.second);
}

TEST(JamPeerNntpTest, PostedMessagesReadBackThroughTheNewsServer) {
  const std::string server = jam_test::FindInstalled("jamnntpd");
  if (server.empty()) GTEST_SKIP() << "jamnntpd is not installed (Debian package jamnntpd)";
  if (!kivo_test::PathExists(kXlat)) GTEST_SKIP() << "jamnntpd is installed without " << kXlat;
  std::string why;
  if (!jam_test::PrivateNetworkAvailable(&why)) {
    GTEST_SKIP() << "jamnntpd listens on every address and is only run in a network namespace "
                    "of the test's own: "
                 << why;
  }

  kivo_test::TempDir dir;
  kivo_test::MakeDir(dir.Sub("area"));
  const std::string base = dir.Sub("area/kivotest");
  { jam_test::OpenJam(base); }

  std::vector<std::string> long_lines;
  for (int i = 0; i < 80; ++i) {
    long_lines.push_back(std::to_string(1000 + i) + " " + std::string(66, static_cast<char>('a' + i % 26)));
  }
  struct Posting {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> plain_text = {"Calls today: 12", "Files in: 3", "", "-- end of report"};
  const std::vector<std::string> control_text = {
      "\x01MSGID: 2:201/3 12ab34cd", "\x01PID: Kivo 1.0", "First line after the control lines",
      "\x01INTL 2:201/0 2:201/3", "\x01REPLY: 2:201/0 deadbeef", "Last line"};
  const std::vector<std::string> addr = {"/O2:201/3", "/D2:201/0"};
  auto with = [&](std::vector<std::string> a) {
    a.insert(a.end(), addr.begin(), addr.end());
    return a;
  };
  const Posting filler{with({"/FFiller", "/TNobody", "/SFiller"}), {"filler"}};
  const std::vector<Posting> postings = {
      {with({"/FJohn_Doe", "/TAll_Readers", "/SDaily_statistics"}), plain_text}, filler,
      {with({"/FKivo", "/TSysop", "/SA_long_report"}), long_lines}, filler,
      {with({"/FKivo", "/TSysop", "/SWith_control_lines"}), control_text}, filler,
  };
  int file_number = 0;
  for (const Posting& p : postings) {
    const std::string name = "post" + std::to_string(++file_number) + ".txt";
    std::string text;
    for (const std::string& l : p.lines) text += l + "\r\n";
    kivo_test::WriteString(dir.Sub(name), text);
    std::vector<std::string> args = {"/AJ" + base};
    args.insert(args.end(), p.args.begin(), p.args.end());
    args.push_back(name);
    kivo_test::RunOptions options;
    options.cwd = dir.path();
    const kivo_test::RunResult r = kivo_test::Run(kivo_test::BinPath("kivopost"), args, options);
    ASSERT_NE(r.out.find("Message Saved"), std::string::npos) << r.out << r.err;
  }
  const jam_test::JamAreaImage area = jam_test::LoadJamArea(base);
  ASSERT_EQ(area.messages.size(), 6u);
  ASSERT_GT(area.messages[2].header.text_length, 4000u);

  std::string out;
  ASSERT_NO_FATAL_FAILURE(ServeArea(dir, server, base, &out));
  const std::vector<Article> shown = ArticlesBesideTheFillers(out);
  ASSERT_EQ(shown.size(), 3u) << out;

  const Article& plain = shown[0];
  EXPECT_EQ(plain.Header("X-JAM-From"), "John Doe <2:201/3>");
  EXPECT_EQ(plain.Header("X-JAM-To"), "All Readers <2:201/0>");
  EXPECT_EQ(plain.Header("Subject"), "Daily statistics");
  ExpectDate(plain.Header("Date"), area.messages[0].header.date_written);
  EXPECT_EQ(plain.body, plain_text);

  const Article& long_one = shown[1];
  EXPECT_EQ(long_one.Header("Subject"), "A long report");
  EXPECT_EQ(long_one.body, long_lines);

  const Article& control = shown[2];
  EXPECT_EQ(control.Header("X-JAM-MSGID"), "2:201/3 12ab34cd");
  EXPECT_EQ(control.Header("X-JAM-PID"), "Kivo 1.0");
  EXPECT_EQ(control.Header("X-JAM-REPLYID"), "2:201/0 deadbeef");
  EXPECT_EQ(control.body, (std::vector<std::string>{"First line after the control lines", "Last line"}));
  EXPECT_EQ(out.find("INTL"), std::string::npos);
}

// kivopost's long options seen by the news server: MSGID, TZUTC, PID and CHRS
// come out as its kludge headers, the tear and origin lines end the body, and a
// text kept in UTF-8 arrives as its UTF-8 bytes.
TEST(JamPeerNntpTest, MessageConventionsAreKludgeHeaders) {
  const std::string server = jam_test::FindInstalled("jamnntpd");
  if (server.empty()) GTEST_SKIP() << "jamnntpd is not installed (Debian package jamnntpd)";
  if (!kivo_test::PathExists(kXlat)) GTEST_SKIP() << "jamnntpd is installed without " << kXlat;
  std::string why;
  if (!jam_test::PrivateNetworkAvailable(&why)) GTEST_SKIP() << "no network namespace: " << why;

  kivo_test::TempDir dir;
  kivo_test::MakeDir(dir.Sub("area"));
  const std::string base = dir.Sub("area/kivotest");
  { jam_test::OpenJam(base); }
  // The server shows every second message (see above): a filler after each.
  kivo_test::WriteString(dir.Sub("a1.txt"), "Calls today: 12\r\n");
  kivo_test::WriteString(dir.Sub("a2.txt"), "%SFiller\r\nfiller\r\n");
  kivo_test::RunOptions options;
  options.cwd = dir.path();
  options.env = {"XDG_STATE_HOME=" + dir.Sub("state"), "TZ=XST-5:30",
                 "KIVOPOST_OPTIONS=--msgid --tzutc --pid --chrs"};
  const kivo_test::RunResult r = kivo_test::Run(
      kivo_test::BinPath("kivopost"),
      {"/AJ" + base, "-ZE", "/O2:201/3", "/SConventions", "--tearline", "--origin=Kivo_Test", "a*.txt"},
      options);
  ASSERT_EQ(r.out, "Message Saved\nMessage Saved\n") << r.err;
  // A UTF-8 text kept as UTF-8, and its filler.
  kivo_test::WriteString(dir.Sub("b1.txt"), "Caf\xc3\xa9 \xe2\x98\xba\r\n");
  kivo_test::WriteString(dir.Sub("b2.txt"), "%SFiller\r\nfiller\r\n");
  options.env.pop_back();
  ASSERT_EQ(kivo_test::Run(kivo_test::BinPath("kivopost"),
                           {"/AJ" + base, "/O2:201/3", "/SUTF-8", "--charset=utf-8", "--keep-utf8", "b*.txt"},
                           options)
                .out,
            "Message Saved\nMessage Saved\n");
  const std::string serial = kivo_test::ReadString(dir.Sub("state/kivo/msgid")).substr(0, 8);
  const uint32_t first_serial = static_cast<uint32_t>(std::stoul(serial, nullptr, 16)) - 1;
  char first_text[9];
  std::snprintf(first_text, sizeof first_text, "%08x", first_serial);

  std::string out;
  ASSERT_NO_FATAL_FAILURE(ServeArea(dir, server, base, &out));
  const std::vector<Article> shown = ArticlesBesideTheFillers(out);
  ASSERT_EQ(shown.size(), 2u) << out;
  auto all = [](const Article& a, const std::string& name) {
    std::vector<std::string> values;
    for (const auto& h : a.headers) {
      if (h.first == name) values.push_back(h.second);
    }
    return values;
  };
  const Article& a = shown[0];
  EXPECT_EQ(a.Header("X-JAM-MSGID"), std::string("2:201/3 ") + first_text) << out;
  EXPECT_EQ(a.Header("X-JAM-PID"), "KIVOPOST 1.0");
  EXPECT_EQ(all(a, "X-JAM-FTSKLUDGE"), (std::vector<std::string>{"TZUTC: 0530", "CHRS: CP437 2"}));
  // The server dates the article in the poster's zone from the TZUTC line.
  const std::string date = a.Header("Date");
  EXPECT_EQ(date.substr(date.size() - 6), " +0530") << date;
  // The body is format=flowed: a line that starts with a blank gets one more.
  EXPECT_EQ(a.body, (std::vector<std::string>{"Calls today: 12", "---", "  * Origin: Kivo Test (2:201/3)"}));
  const Article& u = shown[1];
  EXPECT_EQ(all(u, "X-JAM-FTSKLUDGE"), std::vector<std::string>{"CHRS: UTF-8 4"});
  EXPECT_EQ(u.Header("Content-Transfer-Encoding"), "8bit");
  EXPECT_EQ(u.body, std::vector<std::string>{"Caf\xc3\xa9 \xe2\x98\xba"});
}

}  // namespace
}  // namespace msgbase
