// The *.msg directories against a real tosser of this platform, run as an
// installed program: what kivopost posts is found and exported by its scan with
// the right addresses, and what it tosses into a directory reads back through
// kivoread. Skipped when the tosser is not installed; every run of it is
// bounded by timeout(1).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "msgbase/fido/fido_header.h"
#include "msgbase/text_date.h"
#include "tests/msgbase/fido/fido_checker.h"
#include "tests/msgbase/fido/fido_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::BinPath;
using kivo_test::MakeDir;
using kivo_test::RunOptions;
using kivo_test::RunResult;
using kivo_test::TempDir;
using kivo_test::WriteString;

// Tries the directories of PATH in order and returns the first candidate that access() reports as
// executable, or an empty string, which SetUp takes as not installed.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The last directory has no colon after it, so its end is the string's size and start then goes
  // one past that. With "/usr/bin:/bin" (13 characters) start runs 0, 9, 14, and 14 ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// ---- A small reader and writer of type 2+ packets ---------------------------

struct PacketMessage {
  uint16_t orig_node = 0, dest_node = 0, orig_net = 0, dest_net = 0, attributes = 0, cost = 0;
  std::string date, to, from, subject, text;
};

// A packet as far as it could be read. ok turns true only at the closing zero word, so messages
// may hold entries while ok is still false.
struct Packet {
  bool ok = false;
  uint16_t orig_node = 0, dest_node = 0, orig_net = 0, dest_net = 0, type = 0;
  uint16_t orig_zone = 0, dest_zone = 0, orig_point = 0, dest_point = 0;
  std::vector<PacketMessage> messages;
};

// The messages start directly after these 58 bytes, for the reader and the writer alike.
constexpr size_t kPacketHeaderSize = 58;

// Text up to its NUL; false when there is no NUL before the end.
bool TakeText(const std::vector<uint8_t>& b, size_t* at, std::string* out) {
  out->clear();
  while (*at < b.size() && b[*at] != 0) out->push_back(static_cast<char>(b[(*at)++]));
  if (*at >= b.size()) return false;
  // Steps over the NUL, so that the next call starts on the first byte of the next text.
  ++*at;
  return true;
}

// Copies the header words from their fixed offsets, then walks the messages one after another
// until the closing word or the first thing that does not fit.
Packet ReadPacket(const std::vector<uint8_t>& b) {
  using msgbase::GetU16;
  Packet p;
  // The smallest packet is a header and the closing word, 60 bytes. This check also covers the
  // fixed offsets read below.
  if (b.size() < kPacketHeaderSize + 2) return p;
  p.orig_node = GetU16(&b[0]);
  p.dest_node = GetU16(&b[2]);
  p.type = GetU16(&b[18]);
  p.orig_net = GetU16(&b[20]);
  p.dest_net = GetU16(&b[22]);
  p.orig_zone = GetU16(&b[46]);
  p.dest_zone = GetU16(&b[48]);
  p.orig_point = GetU16(&b[50]);
  p.dest_point = GetU16(&b[52]);
  size_t at = kPacketHeaderSize;
  while (at + 2 <= b.size()) {
    const uint16_t kind = GetU16(&b[at]);
    if (kind == 0) {
      p.ok = true;  // the end of the packet
      break;
    }
    // A message starts with 14 bytes of words, and its date takes 20 more with the NUL, hence 34.
    // Another kind or too few bytes ends the walk with ok still false.
    if (kind != 2 || at + 34 > b.size()) break;
    PacketMessage m;
    m.orig_node = GetU16(&b[at + 2]);
    m.dest_node = GetU16(&b[at + 4]);
    m.orig_net = GetU16(&b[at + 6]);
    m.dest_net = GetU16(&b[at + 8]);
    m.attributes = GetU16(&b[at + 10]);
    m.cost = GetU16(&b[at + 12]);
    at += 14;
    // The texts have no lengths, so they must be taken in exactly this order, and || keeps to it
    // from left to right. If one lacks its NUL, the message is dropped and ok stays false.
    if (!TakeText(b, &at, &m.date) || !TakeText(b, &at, &m.to) || !TakeText(b, &at, &m.from) ||
        !TakeText(b, &at, &m.subject) || !TakeText(b, &at, &m.text)) {
      break;
    }
    p.messages.push_back(m);
  }
  return p;
}

// A message to be packed. Its net and node words are its own and need not match the packet's
// addresses; the date is missing because WritePacket gives every message the same one.
struct OutMessage {
  uint16_t orig_net, orig_node, dest_net, dest_node, attributes;
  std::string to, from, subject, text;
};

// A packet from orig to dest (zone:net/node.point) holding the messages.
std::vector<uint8_t> WritePacket(const msgbase::NetAddress& orig, const msgbase::NetAddress& dest,
                                 const std::vector<OutMessage>& messages) {
  using msgbase::PutU16;
  // Zero-filled, so header fields that are not set below, such as the minutes and seconds after
  // the hour, read as 0.
  std::vector<uint8_t> b(kPacketHeaderSize, 0);
  PutU16(&b[0], orig.node);
  PutU16(&b[2], dest.node);
  PutU16(&b[4], 2026);
  PutU16(&b[6], 11);  // months from 0
  PutU16(&b[8], 22);
  PutU16(&b[10], 10);
  PutU16(&b[18], 2);
  PutU16(&b[20], orig.net);
  PutU16(&b[22], dest.net);
  b[24] = 0xFE;
  // The zones go in twice, here and at 46 and 48; ReadPacket looks only at the second pair.
  PutU16(&b[34], orig.zone);
  PutU16(&b[36], dest.zone);
  PutU16(&b[40], 0x0100);  // capability word, byte-swapped copy
  PutU16(&b[44], 0x0001);  // capability word: type 2+
  PutU16(&b[46], orig.zone);
  PutU16(&b[48], dest.zone);
  PutU16(&b[50], orig.point);
  PutU16(&b[52], dest.point);
  for (const OutMessage& m : messages) {
    uint8_t head[14];
    PutU16(head, 2);
    PutU16(head + 2, m.orig_node);
    PutU16(head + 4, m.dest_node);
    PutU16(head + 6, m.orig_net);
    PutU16(head + 8, m.dest_net);
    PutU16(head + 10, m.attributes);
    PutU16(head + 12, 0);
    b.insert(b.end(), head, head + sizeof head);
    for (const std::string* s : {&m.to, &m.from, &m.subject, &m.text}) {
      // The date stands ahead of the to-name, so it is put in on the first pass. The comparison is
      // of addresses, not contents: a from-name equal to the to-name does not bring a second date.
      if (s == &m.to) {
        // 19 characters and the NUL make the 20 bytes that ReadPacket's check of 34 counts on.
        const std::string date = "22 Dec 26  10:00:00";
        b.insert(b.end(), date.begin(), date.end());
        b.push_back(0);
      }
      b.insert(b.end(), s->begin(), s->end());
      b.push_back(0);
    }
  }
  // A zero word where the next message's kind would stand closes the packet; without it ReadPacket
  // would leave ok false.
  b.push_back(0);
  b.push_back(0);
  return b;
}

// ---- A node of the tosser in a temporary directory -------------------------

class TosserNode : public ::testing::Test {
 protected:
  // Runs before each test on a fixture of its own, so every test starts with empty directories, a
  // new settings file and no log from an earlier run.
  void SetUp() override {
    tosser_ = FindProgram("crashmail");
    timeout_ = FindProgram("timeout");
    // A skip in SetUp also keeps the test body from running, so the bodies can rely on both
    // programs being there.
    if (tosser_.empty() || timeout_.empty()) GTEST_SKIP() << "crashmail (or timeout) is not installed";
    for (const char* sub : {"in", "out", "tmp", "pkt", "netmail", "bad"}) MakeDir(dir_.Sub(sub));
    // This node is 2:200/300; netmail leaves through 1:100/200.
    WriteString(dir_.Sub("cm.prefs"),
                "SYSOP \"Test Sysop\"\n"
                "LOGFILE \"" + dir_.Sub("cm.log") + "\"\n"
                "LOGLEVEL 6\n"
                "DUPEFILE \"" + dir_.Sub("dupes") + "\" 200\n"
                "DUPEMODE IGNORE\n"
                "DEFAULTZONE 2\n"
                "INBOUND \"" + dir_.Sub("in") + "\"\n"
                "OUTBOUND \"" + dir_.Sub("out") + "\"\n"
                "TEMPDIR \"" + dir_.Sub("tmp") + "\"\n"
                "CREATEPKTDIR \"" + dir_.Sub("tmp") + "\"\n"
                "PACKETDIR \"" + dir_.Sub("pkt") + "\"\n"
                "STATSFILE \"" + dir_.Sub("stats") + "\"\n"
                "AKA 2:200/300.0\n"
                "NODE 1:100/200.0 \"\" \"\" PACKNETMAIL\n"
                "ROUTE \"*:*/*.*\" \"1:100/200.0\" 2:200/300.0\n"
                "NETMAIL \"NETMAIL\" 2:200/300.0 MSG \"" + netmail() + "\"\n"
                "AREA \"BAD\" 2:200/300.0 MSG \"" + dir_.Sub("bad") + "\"\n");
  }

  // Runs the tosser under timeout with a limit of 60 seconds. An overrun makes timeout exit with
  // 124, so the check for exit code 0 catches a hang as well as a failure.
  RunResult Tosser(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"60", tosser_, "SETTINGS", dir_.Sub("cm.prefs")};
    all.insert(all.end(), args.begin(), args.end());
    RunOptions o;
    o.cwd = dir_.path();
    RunResult r = kivo_test::Run(timeout_, all, o);
    EXPECT_EQ(0, r.exit_code) << r.out << r.err;
    return r;
  }

  // Posts through the installed command line rather than the library. The text file is named
  // relative to the working directory, which is why cwd is set; a failed post is recorded, but the
  // test goes on.
  RunResult Post(const std::string& text, const std::vector<std::string>& options,
                 const std::vector<std::string>& env = {}) {
    WriteString(dir_.Sub("post.txt"), text);
    std::vector<std::string> args = {"-AF" + netmail()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("post.txt");
    RunOptions o;
    o.cwd = dir_.path();
    o.env = env;
    RunResult r = kivo_test::Run(BinPath("kivopost"), args, o);
    EXPECT_NE(std::string::npos, r.out.find("Message Saved")) << r.out;
    return r;
  }

  // The one packet a scan exported, read.
  void TheExportedPacket(Packet* p) {
    std::vector<std::string> packets;
    for (const std::string& name : kivo_test::ListDir(dir_.Sub("pkt"))) {
      // The length test comes first because size() - 4 would wrap around for a shorter name and
      // make substr throw.
      if (name.size() > 4 && name.substr(name.size() - 4) == ".pkt") packets.push_back(name);
    }
    // A fatal assertion leaves only this helper, not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE, and the packet comes back through a pointer
    // because such a function must return void.
    ASSERT_EQ(1u, packets.size());
    *p = ReadPacket(kivo_test::ReadBytes(dir_.Sub("pkt/" + packets[0])));
    ASSERT_TRUE(p->ok);
  }

  // The settings, kivopost and kivoread all take the directory from here, so they work on the same
  // messages.
  std::string netmail() const { return dir_.Sub("netmail"); }

  TempDir dir_;
  std::string tosser_;
  std::string timeout_;
};

TEST_F(TosserNode, NetmailPostedByKivopostIsExportedWithItsAddresses) {
  // Both addresses have a point, which has to survive the way through the message file into the
  // packet. The underscore in the name is expected back as a space.
  Post("Hello there\r\n\r\nSecond paragraph\r\n",
       {"-FJohn_Smith", "-TSysop", "-SHi", "-ZN", "-P", "-O2:200/300.7", "-D1:100/200.5"});
  Post("To another zone\r\n", {"-FKivo", "-TOther_Sysop", "-SZones", "-ZN", "-O2:200/300", "-D3:633/260"});
  // Taken before the scan, to be compared with what the tosser leaves in the same file.
  const std::string before = kivo_test::ReadString(netmail() + "/2.msg");
  Tosser({"SCAN"});
  const std::string log = kivo_test::ReadString(dir_.Sub("cm.log"));
  // The tosser took both addresses, with zones and points, from the control lines.
  EXPECT_NE(std::string::npos, log.find("from \"John Smith\" to \"Sysop\" at 1:100/200.5")) << log;
  EXPECT_NE(std::string::npos, log.find("from \"Kivo\" to \"Other Sysop\" at 3:633/260")) << log;
  EXPECT_NE(std::string::npos, log.find("2 messages exported")) << log;

  Packet p;
  ASSERT_NO_FATAL_FAILURE(TheExportedPacket(&p));
  EXPECT_EQ(2, p.type);
  EXPECT_EQ((msgbase::NetAddress{2, 200, 300, 0}), (msgbase::NetAddress{p.orig_zone, p.orig_net, p.orig_node, p.orig_point}));
  // The packet is addressed to the node that the ROUTE line names, not to the receivers. That is
  // why the message for 3:633/260 travels in the same packet as the one for 1:100/200.5.
  EXPECT_EQ((msgbase::NetAddress{1, 100, 200, 0}), (msgbase::NetAddress{p.dest_zone, p.dest_net, p.dest_node, p.dest_point}));
  ASSERT_EQ(2u, p.messages.size());
  const PacketMessage& m = p.messages[0];
  EXPECT_EQ("John Smith", m.from);
  EXPECT_EQ("Sysop", m.to);
  EXPECT_EQ("Hi", m.subject);
  // The words of a packed message have room for net and node only; zones and points are checked in
  // the control lines further down.
  EXPECT_EQ(200, m.orig_net);
  EXPECT_EQ(300, m.orig_node);
  EXPECT_EQ(100, m.dest_net);
  EXPECT_EQ(200, m.dest_node);
  EXPECT_TRUE(m.attributes & msgbase::kFidoAttrPrivate);
  // Position 0 means that nothing, not even a control line, comes before the text. Each CR LF of
  // the posted file has become a single CR, so the blank line shows as two in a row.
  EXPECT_EQ(0u, m.text.find("Hello there\r\rSecond paragraph\r")) << m.text;
  // The literal is split because F is a hex digit and would be read as part of the \x01 escape;
  // TOPT needs no split.
  EXPECT_NE(std::string::npos, m.text.find("\r\x01" "FMPT 7\r")) << m.text;
  EXPECT_NE(std::string::npos, m.text.find("\r\x01TOPT 5\r")) << m.text;
  // INTL names the destination first and the origin second, both without their points.
  EXPECT_NE(std::string::npos, m.text.find("\r\x01INTL 1:100/200 2:200/300\r")) << m.text;
  const PacketMessage& z = p.messages[1];
  EXPECT_EQ("Other Sysop", z.to);
  EXPECT_EQ(633, z.dest_net);
  EXPECT_EQ(260, z.dest_node);
  EXPECT_NE(std::string::npos, z.text.find("\r\x01INTL 3:633/260 2:200/300\r")) << z.text;
  // Neither address of this message has a point, so neither point line may appear.
  EXPECT_EQ(std::string::npos, z.text.find("TOPT")) << z.text;
  EXPECT_EQ(std::string::npos, z.text.find("FMPT")) << z.text;

  // The tosser marked our message sent in its own file. It writes the header
  // back from what it read, with its own words at 176 (where this system keeps
  // the date written); names, addresses, date text and text stay as they were.
  const std::string after = kivo_test::ReadString(netmail() + "/2.msg");
  ASSERT_EQ(before.size(), after.size());
  EXPECT_EQ(msgbase::kFidoAttrLocal | msgbase::kFidoAttrPrivate | msgbase::kFidoAttrSent,
            msgbase::GetU16(reinterpret_cast<const uint8_t*>(after.data()) + 186));
  // The three comparisons cover bytes 0 to 175, 180 to 185 and 188 to the end. Left out are the
  // four bytes at 176 and the attribute word at 186, which is checked on its own above.
  EXPECT_EQ(before.substr(0, 176), after.substr(0, 176));
  EXPECT_EQ(before.substr(180, 6), after.substr(180, 6));
  EXPECT_EQ(before.substr(188), after.substr(188));
  // A second scan exports nothing more.
  Tosser({"SCAN"});
  EXPECT_EQ(1u, kivo_test::ListDir(dir_.Sub("pkt")).size());
}

TEST_F(TosserNode, MessagesTossedIntoADirectoryReadBackThroughKivoread) {
  const msgbase::NetAddress from{1, 100, 200, 5};
  const msgbase::NetAddress to{2, 200, 300, 0};
  // The numbers are origin net and node, then destination net and node: 100/200 to 200/300. Zone
  // and point of the sender stand in the text, in the INTL and FMPT lines.
  std::vector<OutMessage> messages = {
      {100, 200, 200, 300, msgbase::kFidoAttrPrivate, "Sysop", "Point User", "Greetings",
       "\x01INTL 2:200/300 1:100/200\r\x01" "FMPT 5\r\x01MSGID: 1:100/200.5 12345678\r"
       "Hello from the point\rSecond line\r"},
      {100, 200, 200, 300, 0, "Sysop", "Point User", "Again",
       "\x01INTL 2:200/300 1:100/200\r\x01" "FMPT 5\rAnother message\r"},
  };
  // This is the INBOUND directory of the settings, where the TOSS run picks the packet up.
  kivo_test::WriteBytes(dir_.Sub("in/0000abcd.pkt"), WritePacket(from, to, messages));
  Tosser({"TOSS", "NOSECURITY"});
  std::vector<uint32_t> numbers = fido_test::MessageNumbers(netmail());
  // Fatal, because numbers[0] and numbers[1] are used below; the log tells what the tosser made of
  // the packet.
  ASSERT_EQ(2u, numbers.size()) << kivo_test::ReadString(dir_.Sub("cm.log"));
  fido_test::FidoCheckOptions loose;
  loose.strict = false;
  EXPECT_TRUE(fido_test::CheckFidoDirectory(netmail(), loose).empty());

  RunResult list = kivo_test::Run(BinPath("kivoread"), {"F" + netmail()});
  EXPECT_EQ(0, list.exit_code) << list.err;
  EXPECT_NE(std::string::npos, list.out.find("Greetings")) << list.out;
  EXPECT_NE(std::string::npos, list.out.find("Again")) << list.out;
  EXPECT_NE(std::string::npos, list.out.find("2 messages")) << list.out;
  // Asks for the lowest number found instead of a fixed one, so the test does not depend on where
  // the tosser starts counting. The checks below expect the first message of the packet there.
  RunResult show = kivo_test::Run(BinPath("kivoread"), {"F" + netmail(), std::to_string(numbers[0])});
  EXPECT_EQ(0, show.exit_code) << show.err;
  EXPECT_NE(std::string::npos, show.out.find("From:    Point User, 1:100/200.5")) << show.out;
  EXPECT_NE(std::string::npos, show.out.find("To:      Sysop, 2:200/300")) << show.out;
  EXPECT_NE(std::string::npos, show.out.find("Subject: Greetings")) << show.out;
  // The CRs of the packet text come out as line feeds, and the two lines follow each other
  // directly.
  EXPECT_NE(std::string::npos, show.out.find("Hello from the point\nSecond line\n")) << show.out;
  EXPECT_NE(std::string::npos, show.out.find("Pvt")) << show.out;

  // kivopost goes on after the tosser's numbers in the same directory.
  Post("After the toss\r\n", {"-TPoint_User", "-SReply"});
  numbers = fido_test::MessageNumbers(netmail());
  ASSERT_EQ(3u, numbers.size());
  // The new message takes the number right after the highest one, with no gap and no reuse.
  EXPECT_EQ(numbers[1] + 1, numbers[2]);
}

// kivopost's long options in a netmail: the tosser's export carries the MSGID,
// TZUTC, PID and CHRS lines in the packet, and the text converted from UTF-8.
TEST_F(TosserNode, MessageConventionsTravelInTheExportedPacket) {
  // The text holds three characters outside ASCII. In CP437 they are single bytes: C3 BC becomes
  // 81, C3 9F becomes E1 and E2 94 80 becomes C4.
  Post("Gr\xc3\xbc\xc3\x9f" "e \xe2\x94\x80\r\n",
       {"-FKivo", "-TSysop", "-SConventions", "-ZN", "-O2:200/300", "-D1:100/200", "--msgid", "--tzutc",
        "--pid", "--charset=utf-8", "--chrs"},
       {"XDG_STATE_HOME=" + dir_.Sub("state"), "TZ=XST+3"});
  // Read after the post, from the state directory that XDG_STATE_HOME moved into the temporary
  // one. The MSGID line must end in these eight characters.
  const std::string serial = kivo_test::ReadString(dir_.Sub("state/kivo/msgid")).substr(0, 8);
  Tosser({"SCAN"});
  const std::string log = kivo_test::ReadString(dir_.Sub("cm.log"));
  EXPECT_NE(std::string::npos, log.find("1 message exported")) << log;
  Packet p;
  ASSERT_NO_FATAL_FAILURE(TheExportedPacket(&p));
  ASSERT_EQ(1u, p.messages.size());
  const std::string& text = p.messages[0].text;
  EXPECT_EQ(0u, text.find("Gr\x81\xe1" "e \xc4\r")) << text;
  // POSIX counts the hours in TZ as positive to the west of UTC, so XST+3 must come out as -0300.
  for (const std::string& line : {"\x01MSGID: 2:200/300 " + serial, std::string("\x01TZUTC: -0300"),
                                  std::string("\x01PID: KIVOPOST 1.0"), std::string("\x01" "CHRS: CP437 2")}) {
    // The CR on both sides makes this a match of whole lines; extra characters after the serial,
    // for example, would fail it.
    EXPECT_NE(std::string::npos, text.find("\r" + line + "\r")) << line << " in " << text;
  }
}

}  // namespace
