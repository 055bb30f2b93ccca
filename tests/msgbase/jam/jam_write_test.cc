// The JAM posting path on real files: creating an area, the header and
// subfields of a saved message, its text (the 4000-character buffer and the
// spill file), control lines, the update lock and failed writes.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_crc.h"
#include "msgbase/jam/jam_time.h"
#include "platform/file.h"
#include "tests/support/run_program.h"
#include "tests/msgbase/jam/jam_checker.h"
#include "tests/msgbase/jam/jam_test_util.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

using jam_test::AreaFiles;
using jam_test::CheckJamArea;
using jam_test::JamAreaImage;
using jam_test::LoadJamArea;
using jam_test::OpenJam;
using jam_test::Post;
using jam_test::PostSpec;

// Returns the full path so that a member initializer can create the directory and keep its name in
// one step, as work_ does below.
std::string MakeDir(const kivo_test::TempDir& dir, const std::string& name) {
  kivo_test::MakeDir(dir.Sub(name));
  return dir.Sub(name);
}

// The listing may need a descriptor of its own and count it, so the absolute number means little.
// Compare two calls instead; an equal count means nothing was left open in between.
size_t OpenDescriptors() { return kivo_test::ListDir("/proc/self/fd").size(); }

// Lines of 99 characters and a CR each: n lines make n * 100 characters.
std::vector<std::string> HundredCharLines(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    std::string line(99, static_cast<char>('a' + i % 26));
    // The number makes the lines differ, so a lost, repeated or swapped piece shows up in a
    // comparison. It overwrites four characters and the length stays 99, which holds while 1000 +
    // i has four digits, that is for n up to 9000.
    line.replace(0, 4, std::to_string(1000 + i));
    lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r";
  return text;
}

// The order of the members matters. work_ is created inside dir_, and cwd_ enters work_, so each
// needs the one before it. Destruction runs backwards, and cwd_ is gone before the directory tree
// it points into.
class JamWriteTest : public ::testing::Test {
 protected:
  kivo_test::TempDir dir_;
  // A fixed time, so that stamps taken from the clock can be compared exactly. It differs from the
  // date written in the posts, which keeps the two header dates from being confused.
  jam_test::TestClock clock_{2026, 3, 4, 10, 20, 30};
  std::string work_ = MakeDir(dir_, "work");  // current directory: where spill files go
  jam_test::ScopedCwd cwd_{work_};
  std::string base_ = dir_.Sub("area");
};

TEST_F(JamWriteTest, CreateAreaMakesFourEmptyFilesAndTheInfoBlock) {
  const std::string base = dir_.Sub("echo/net/General");
  auto jam = jam_test::MakeJam(base);
  EXPECT_FALSE(jam->AreaExists());
  ASSERT_EQ(jam->CreateArea(100, 200), 0);  // the limits mean nothing to this format
  EXPECT_TRUE(jam->AreaExists());
  EXPECT_EQ(kivo_test::ListDir(dir_.Sub("echo/net")),
            (std::vector<std::string>{"General.jdt", "General.jdx", "General.jhr", "General.jlr"}));
  const std::vector<uint8_t> jhr = kivo_test::ReadBytes(base + ".jhr");
  ASSERT_EQ(jhr.size(), 1024u);
  // The whole 1024-byte block is compared, so a stray byte in the reserved part fails as well.
  // Apart from the signature and the creation time, only the password CRC at 16 (all ones, no
  // password) and the base message number at 20 are not zero.
  std::vector<uint8_t> expect(1024, 0);
  const uint8_t head[] = {'J', 'A', 'M', 0};
  std::copy(head, head + 4, expect.begin());
  PutU32(expect.data() + 4, JamTimeFrom(2026, 3, 4, 10, 20, 30));
  PutU32(expect.data() + 16, 0xFFFFFFFFu);
  PutU32(expect.data() + 20, 1);
  EXPECT_EQ(jhr, expect);
  for (const char* ext : {".jdt", ".jdx", ".jlr"}) {
    EXPECT_TRUE(kivo_test::ReadBytes(base + ext).empty()) << ext;
  }
  ASSERT_EQ(jam->OpenArea(), 0);
  // The first number is 1 and the index has no records, so the highest number in use is 0 and not
  // 1.
  EXPECT_EQ(jam->GetHighestNumber(), 0u);
  EXPECT_EQ(jam->CountMessages(), 0u);
  EXPECT_EQ(jam->CloseArea(), 0);
  EXPECT_TRUE(CheckJamArea(base).ok());
}

TEST_F(JamWriteTest, OpenAreaNeverCreatesAndClosesWhatItOpenedOnFailure) {
  auto jam = jam_test::MakeJam(base_);
  // 2 is the DOS code for a file not found. The listing that follows may hold only the fixture's
  // own work directory.
  EXPECT_EQ(jam->OpenArea(), 2);
  EXPECT_TRUE(kivo_test::ListDir(dir_.path()) == std::vector<std::string>{"work"});

  ASSERT_EQ(jam->CreateArea(0, 0), 0);
  // With only the index missing, the open gets part of the way before it fails, which is the case
  // where descriptors could be left behind.
  ASSERT_EQ(::unlink((base_ + ".jdx").c_str()), 0);
  const size_t before = OpenDescriptors();
  EXPECT_EQ(jam->OpenArea(), 2);
  EXPECT_EQ(OpenDescriptors(), before);  // header and text files closed again
  EXPECT_FALSE(kivo_test::PathExists(base_ + ".jdx"));
}

TEST_F(JamWriteTest, UpperCaseAreaFilesMadeElsewhereAreFound) {
  {
    // The scope ends before the renames, so no object still has the files open under their old
    // names.
    auto jam = OpenJam(base_);
    ASSERT_EQ(Post(*jam, PostSpec{}), 0);
    jam->CloseArea();
  }
  for (const char* ext : {".jhr", ".jdt", ".jdx", ".jlr"}) {
    std::string upper = ext;
    for (char& c : upper) c = static_cast<char>(toupper(c));
    ASSERT_EQ(::rename((base_ + ext).c_str(), (dir_.Sub("AREA") + upper).c_str()), 0);
  }
  // OpenJam is given the lower-case name, which no longer exists on disk. It also creates areas
  // that are missing, as it did above, so a failed lookup would show as four more files: the
  // expected 5 entries are the four renamed files and work.
  auto jam = OpenJam(dir_.Sub("area"));
  EXPECT_EQ(Post(*jam, PostSpec{}), 0);
  EXPECT_EQ(jam->CloseArea(), 0);
  EXPECT_TRUE(CheckJamArea(dir_.Sub("AREA")).ok()) << CheckJamArea(dir_.Sub("AREA")).Text();
  EXPECT_EQ(kivo_test::ListDir(dir_.path()).size(), 5u);  // no second set of files
}

TEST_F(JamWriteTest, FirstMessageOfANewArea) {
  auto jam = OpenJam(base_);
  PostSpec spec;
  spec.lines = {"Line one", "Line two"};
  ASSERT_EQ(Post(*jam, spec), 0);
  EXPECT_EQ(jam->GetHighestNumber(), 1u);
  EXPECT_EQ(jam->CountMessages(), 1u);
  ASSERT_EQ(jam->CloseArea(), 0);

  const JamAreaImage area = LoadJamArea(base_);
  ASSERT_EQ(area.messages.size(), 1u);
  const auto& m = area.messages[0];
  const JamMessageHeader& h = m.header;
  // The first header record follows directly on the 1024-byte info block.
  EXPECT_EQ(m.header_offset, 1024u);
  EXPECT_EQ(h.message_number, 1u);
  EXPECT_EQ(h.revision, 1);
  EXPECT_EQ(h.text_offset, 0u);
  // Two lines of 8 characters with a CR each: 9 + 9 = 18.
  EXPECT_EQ(h.text_length, 18u);
  EXPECT_EQ(m.text, "Line one\rLine two\r");
  // The low bit marks a locally written message; 0x00800000 is the kind bit of a post whose kind
  // was left at its default.
  EXPECT_EQ(h.attribute, 0x00800001u);
  // All ones stands for no CRC at all: this message has no MSGID, no REPLY and no password.
  EXPECT_EQ(h.msgid_crc, 0xFFFFFFFFu);
  EXPECT_EQ(h.reply_crc, 0xFFFFFFFFu);
  EXPECT_EQ(h.password_crc, 0xFFFFFFFFu);
  // The written date comes from the text the post supplies, the processed date from the clock at
  // the time of the save.
  EXPECT_EQ(h.date_written, JamTimeFrom(1995, 3, 7, 9, 5, 0));
  EXPECT_EQ(h.date_processed, JamTimeFrom(2026, 3, 4, 10, 20, 30));
  EXPECT_EQ(h.date_received, 0u);
  EXPECT_EQ(h.times_read, 0u);
  ASSERT_EQ(m.subfields.size(), 3u);
  EXPECT_EQ(m.subfields[0].id, kJamSfRecipient);
  EXPECT_EQ(m.subfields[0].data, "All");
  EXPECT_EQ(m.subfields[1].id, kJamSfSender);
  EXPECT_EQ(m.subfields[1].data, "Kivo");
  EXPECT_EQ(m.subfields[2].id, kJamSfSubject);
  EXPECT_EQ(m.subfields[2].data, "Statistics");
  // A subfield is an 8-byte head followed by its data without a terminator, so All, Kivo and
  // Statistics take 11 + 12 + 18 = 41 bytes.
  EXPECT_EQ(h.subfield_length, 8u + 3 + 8 + 4 + 8 + 10);
  ASSERT_EQ(area.index.size(), 1u);
  EXPECT_EQ(area.index[0].to_crc, JamCrc("All"));
  EXPECT_EQ(area.index[0].header_offset, 1024u);
  // The fixed part of a header is 76 bytes, so this record takes 76 + 41 = 117 bytes and the file
  // ends at 1141.
  EXPECT_EQ(area.header_file_size, 1024u + 76 + h.subfield_length);
  EXPECT_EQ(area.info.active_msgs, 1u);
  // The counter is 0 in a new info block, and one save leaves it at 1.
  EXPECT_EQ(area.info.mod_counter, 1u);
  EXPECT_TRUE(CheckJamArea(base_).ok()) << CheckJamArea(base_).Text();
}

TEST_F(JamWriteTest, HeaderFieldsAsStored) {
  struct Case {
    const char* what;
    PostSpec spec;
    // Runs after the common setters, so it can override them; one case takes back the local flag
    // that way. An empty function means nothing further to set.
    std::function<void(JamBase&)> more;  // further setters before the save
    uint32_t attribute;
    uint32_t date_written;
    std::vector<std::pair<uint16_t, std::string>> subfields;
  };
  // A point of 0 is left out of the address text: 2:201/3 for the sender, but 1:234/56.7 for the
  // destination. In the subfields the destination comes before the origin.
  PostSpec addressed;
  addressed.kind = 2;
  addressed.orig = {2, 201, 3, 0};
  addressed.dest = {1, 234, 56, 7};
  // The expected 0x01000005 is the echomail kind bit, 0x4 for private and 0x1 for local.
  PostSpec echo;
  echo.kind = 1;
  echo.is_private = true;
  PostSpec odd_kind;
  odd_kind.kind = 7;
  // Two-digit years turn at 80: 79 is 2079 and 80 is 1980. The seconds in the time text are
  // ignored, so 23:59:58 is stored as 23:59:00, and a text without seconds works too.
  PostSpec y2079;
  y2079.date = "12-31-79";
  y2079.time = "23:59:58";
  PostSpec y1980;
  y1980.date = "01-01-80";
  y1980.time = "00:00";
  // A year piece that counts as 0 lies below 80 and so becomes 2000; month and day stay 0 and are
  // not moved into range.
  PostSpec garbage;
  garbage.date = "xx-yy-zz";
  garbage.time = "ab:cd";
  PostSpec empty_names;
  empty_names.from = "";
  empty_names.to = "";
  empty_names.subject = "";
  PostSpec long_names;
  long_names.from = std::string(80, 'f');
  long_names.to = std::string(80, 't');
  long_names.subject = std::string(120, 's');
  const uint32_t stamp = JamTimeFrom(1995, 3, 7, 9, 5, 0);
  Case cases[] = {
      {"netmail with addresses", addressed, nullptr, 0x02000001u, stamp,
       {{3, "All"}, {2, "Kivo"}, {6, "Statistics"}, {1, "1:234/56.7"}, {0, "2:201/3"}}},
      {"private echomail", echo, nullptr, 0x01000005u, stamp,
       {{3, "All"}, {2, "Kivo"}, {6, "Statistics"}}},
      {"unknown mail kind sets no kind bit", odd_kind, nullptr, 0x00000001u, stamp,
       {{3, "All"}, {2, "Kivo"}, {6, "Statistics"}}},
      {"year 79 is 2079", y2079, nullptr, 0x00800001u, JamTimeFrom(2079, 12, 31, 23, 59, 0),
       {{3, "All"}, {2, "Kivo"}, {6, "Statistics"}}},
      {"year 80 is 1980", y1980, nullptr, 0x00800001u, JamTimeFrom(1980, 1, 1, 0, 0, 0),
       {{3, "All"}, {2, "Kivo"}, {6, "Statistics"}}},
      {"pieces that are no numbers count as 0", garbage, nullptr, 0x00800001u,
       JamTimeFrom(2000, 0, 0, 0, 0, 0), {{3, "All"}, {2, "Kivo"}, {6, "Statistics"}}},
      {"empty names give no subfields", empty_names, nullptr, 0x00800001u, stamp, {}},
      {"names and subject cut to 65 and 100", long_names, nullptr, 0x00800001u, stamp,
       {{3, std::string(65, 't')}, {2, std::string(65, 'f')}, {6, std::string(100, 's')}}},
      {"file request stores the subject as requested file", PostSpec{},
       [](JamBase& j) { j.PutFileReqFlag(true); }, 0x00801001u, stamp,
       {{3, "All"}, {2, "Kivo"}, {11, "Statistics"}}},
      {"every flag setter sets its bit, and clears it again", PostSpec{},
       [](JamBase& j) {
         // The expected value adds up as 0x8 received, 0x10 sent, 0x20 kill when sent, 0x100
         // crash, 0x2000 file attached, 0x10000 receipt and 0x20000 audit requested, plus the kind
         // bit 0x00800000. PutIsReceiptFlag adds nothing to it. Unlike a file request, an attached
         // file leaves the subject in its ordinary subfield.
         j.PutReceivedFlag(true);
         j.PutSentFlag(true);
         j.PutKillSentFlag(true);
         j.PutCrashFlag(true);
         j.PutFileAttachFlag(true);
         j.PutReceiptReqFlag(true);
         j.PutAuditReqFlag(true);
         j.PutIsReceiptFlag(true);
         j.PutPrivateFlag(true);
         j.PutPrivateFlag(false);
         j.PutLocalFlag(false);
       },
       0x00832138u, stamp, {{3, "All"}, {2, "Kivo"}, {6, "Statistics"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh area for each case makes its message the only one, so index 0 is right for both the
    // message and the index record.
    kivo_test::TempDir dir;
    const std::string base = dir.Sub("a");
    auto jam = OpenJam(base);
    // Post with the further setters slipped in before SaveMessage.
    PostSpec spec = c.spec;
    jam->BeginNewMessage();
    jam->SetMailKind(spec.kind);
    jam->PutFromName(spec.from);
    jam->PutToName(spec.to);
    jam->PutSubject(spec.subject);
    jam->PutPrivateFlag(spec.is_private);
    jam->PutDateText(spec.date);
    jam->PutTimeText(spec.time);
    jam->PutLocalFlag(true);
    // Has no effect on the stored attribute: the default kind still gives 0x00800001. The echomail
    // bit comes from SetMailKind alone.
    jam->PutEchoFlag(true);
    jam->PutOrigAddr(spec.orig);
    jam->PutDestAddr(spec.dest);
    if (c.more) c.more(*jam);
    ASSERT_EQ(jam->SaveMessage(), 0);
    ASSERT_EQ(jam->CloseArea(), 0);
    const JamAreaImage area = LoadJamArea(base);
    ASSERT_EQ(area.messages.size(), 1u);
    const auto& m = area.messages[0];
    EXPECT_EQ(m.header.attribute, c.attribute);
    EXPECT_EQ(m.header.date_written, c.date_written);
    std::vector<std::pair<uint16_t, std::string>> got;
    for (const auto& s : m.subfields) got.emplace_back(s.id, s.data);
    EXPECT_EQ(got, c.subfields);
    // The index holds the CRC of the recipient as stored, after the cut to 65 characters. For the
    // 80-character name a CRC of the full text would not match the subfield.
    EXPECT_EQ(area.index[0].to_crc, JamCrc(c.spec.to.substr(0, 65)));
    if (!c.spec.to.empty()) {
      EXPECT_TRUE(CheckJamArea(base).ok()) << CheckJamArea(base).Text();
    }
  }
}

// The numbers are stored as given, although messages 17 to 19 do not exist in this area.
TEST_F(JamWriteTest, ReplyLinksAndCostAreStored) {
  auto jam = OpenJam(base_);
  jam->BeginNewMessage();
  jam->PutReplyTo(17);
  jam->PutFirstReply(18);
  jam->PutNextReply(19);
  // A value with the top bit of 16 set, so a signed 16-bit step on the way would change it.
  jam->PutCost(0xBEEF);
  jam->PutToName("Sysop");
  ASSERT_EQ(jam->SaveMessage(), 0);
  jam->CloseArea();
  const auto h = LoadJamArea(base_).messages.at(0).header;
  EXPECT_EQ(h.reply_to, 17u);
  EXPECT_EQ(h.first_reply, 18u);
  EXPECT_EQ(h.next_reply, 19u);
  EXPECT_EQ(h.cost, 0xBEEFu);
}

TEST_F(JamWriteTest, TextsAreStoredWholeThroughTheSpillFile) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string unterminated;
    std::string stored;
  };
  // 40 lines make exactly 4000 characters, the most the buffer holds; 90 lines make 9000, which
  // fills it more than twice.
  const std::vector<std::string> l40 = HundredCharLines(40);
  const std::vector<std::string> l90 = HundredCharLines(90);
  // One call brings more than two buffers of text, so a single AppendText has to be split over
  // several rounds of filling and emptying.
  const std::string nine_k(9000, 'n');
  Case cases[] = {
      {"no text at all", {}, "", ""},
      {"one empty line", {""}, "", "\r"},
      {"lines ending with CR get nothing added", {"a", "b"}, "", "a\rb\r"},
      {"an unterminated last line gets CR LF", {"a"}, "bc", "a\rbc\r\n"},
      {"4000 characters: no spill file", l40, "", Joined(l40)},
      {"4001 characters", l40, "x", Joined(l40) + "x\r\n"},
      {"9000 characters in lines", l90, "", Joined(l90)},
      {"9000 characters without a CR: 9002 stored", {}, nine_k, nine_k + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kivo_test::TempDir dir;
    const std::string base = dir.Sub("a");
    auto jam = OpenJam(base);
    // Two messages, so that the second text starts after the first.
    ASSERT_EQ(Post(*jam, jam_test::WithLines({"first"})), 0);
    jam->BeginNewMessage();
    size_t appended = 0;
    bool spilled_early = false;
    for (const std::string& l : c.lines) {
      jam->AppendLine(l);
      // The extra character is the CR that AppendLine adds.
      appended += l.size() + 1;
      // The total is compared after the line has gone in, so a spill file at exactly 4000
      // characters counts as too early.
      if (appended <= 4000 && !jam->spill_path().empty()) spilled_early = true;
    }
    // Most cases pass an empty string here; it must neither add text nor bring on the closing CR
    // LF.
    jam->AppendText(c.unterminated);
    appended += c.unterminated.size();
    EXPECT_FALSE(spilled_early);
    // Copied now, because a successful save clears the path.
    const std::string spill = jam->spill_path();
    EXPECT_EQ(!spill.empty(), appended > 4000);
    if (!spill.empty()) {
      // A private file in the current directory.
      EXPECT_EQ(kivo_test::ListDir(work_).size(), 1u);
      struct stat st;
      ASSERT_EQ(::stat(spill.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_EQ(spill.substr(0, work_.size()), work_);
    }
    jam->PutToName("All");
    ASSERT_EQ(jam->SaveMessage(), 0);
    EXPECT_TRUE(kivo_test::ListDir(work_).empty());  // the spill file is gone
    EXPECT_TRUE(jam->spill_path().empty());
    ASSERT_EQ(jam->CloseArea(), 0);
    const JamAreaImage area = LoadJamArea(base);
    ASSERT_EQ(area.messages.size(), 2u);
    // The first text is "first" and a CR, 6 characters, and the second is appended directly behind
    // it.
    EXPECT_EQ(area.messages[1].header.text_offset, 6u);
    EXPECT_EQ(area.messages[1].header.text_length, c.stored.size());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing up to 9000 characters twice.
    EXPECT_TRUE(area.messages[1].text == c.stored);
    EXPECT_TRUE(CheckJamArea(base).ok()) << CheckJamArea(base).Text();
  }
}

TEST_F(JamWriteTest, ControlLinesBecomeSubfields) {
  // The FMPT literal is written in two parts because F is a hex digit and would otherwise be taken
  // into the \x01 escape. MSGID values are cut at 100 characters and PID values at 40.
  struct Case {
    std::string line;
    bool dropped;
    uint16_t id;
    std::string data;
  } cases[] = {
      {"\x01INTL 1:2/3 4:5/6", true, 0, ""},
      {"\x01TOPT 3", true, 0, ""},
      {"\x01" "FMPT 7", true, 0, ""},
      {"\x01MSGID: 1:234/5 12ab34cd", false, kJamSfMsgId, "1:234/5 12ab34cd"},
      {"\x01MSGID: " + std::string(120, 'm'), false, kJamSfMsgId, std::string(100, 'm')},
      {"\x01REPLY: 2:3/4 deadbeef", false, kJamSfReplyId, "2:3/4 deadbeef"},
      // The value of REPLY starts at the 8th character whatever stands before it.
      {"\x01REPLY:2:3/4 deadbeef", false, kJamSfReplyId, "3/4 deadbeef"},
      {"\x01PID: Kivo 1.0", false, kJamSfPid, "Kivo 1.0"},
      {"\x01PID:" + std::string(60, 'p'), false, kJamSfPid, std::string(40, 'p')},
      {"\x01PATH: 2:201/3 234/5", false, kJamSfPath, "2:201/3 234/5"},
      {"\x01TZUTC: 0100", false, kJamSfControlLine, "TZUTC: 0100"},
      {"\x01pid: x", false, kJamSfControlLine, "pid: x"},  // keywords are case-sensitive
      {"\x01  CHRS: CP437 2  ", false, kJamSfControlLine, "CHRS: CP437 2"},
      {"no leading ^A", false, kJamSfControlLine, "no leading ^A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    kivo_test::TempDir dir;
    const std::string base = dir.Sub("a");
    auto jam = OpenJam(base);
    jam->BeginNewMessage();
    jam->AppendLine("Body");
    jam->AppendControlLine(c.line);
    jam->PutToName("All");
    jam->PutFromName("Kivo");
    jam->PutSubject("Statistics");
    ASSERT_EQ(jam->SaveMessage(), 0);
    jam->CloseArea();
    const JamAreaImage area = LoadJamArea(base);
    const auto& m = area.messages.at(0);
    EXPECT_EQ(m.text, "Body\r");  // control lines never reach the text
    if (c.dropped) {
      // Recipient, sender and subject account for three subfields, so a count of 3 means the
      // control line left nothing and 4 means it was kept.
      EXPECT_EQ(m.subfields.size(), 3u);
    } else {
      ASSERT_EQ(m.subfields.size(), 4u);
      // Control lines are stored ahead of the recipient, sender and subject, even though those
      // were set before the save.
      EXPECT_EQ(m.subfields[0].id, c.id);
      EXPECT_EQ(m.subfields[0].data, c.data);
    }
    // The CRC covers the value as stored: for the 120-character MSGID that is the first 100
    // characters. Dropped lines have id 0 in the table and so expect all ones in both fields.
    EXPECT_EQ(m.header.msgid_crc, c.id == kJamSfMsgId ? JamCrc(c.data) : 0xFFFFFFFFu);
    EXPECT_EQ(m.header.reply_crc, c.id == kJamSfReplyId ? JamCrc(c.data) : 0xFFFFFFFFu);
    EXPECT_TRUE(CheckJamArea(base).ok()) << CheckJamArea(base).Text();
  }
}

TEST_F(JamWriteTest, ControlLinesLeaveRoomForTheHeaderFieldsAndStayBelow4000Bytes) {
  // 14 lines of 247 characters take 14 * 255 = 3570 bytes. Control lines may
  // use the room up to 3684 bytes; 316 stay for recipient, sender, subject and
  // two addresses at their longest.
  for (size_t last : {size_t{105}, size_t{106}}) {
    SCOPED_TRACE(last);
    kivo_test::TempDir dir;
    const std::string base = dir.Sub("a");
    auto jam = OpenJam(base);
    PostSpec spec;
    // The leading ^A is not stored, so 247 characters and the 8-byte head make 255.
    for (int i = 0; i < 14; ++i) spec.lines.push_back("\x01" + std::string(247, 'a' + i));
    spec.lines.push_back("\x01" + std::string(last, 'z'));
    spec.lines.push_back("\x01" + std::string(247, 'y'));  // never fits after them
    // Takes 7 + 8 = 15 bytes. A line that does not fit is skipped without ending the search for
    // room: after 3570 bytes the z and y lines are refused, yet this one still goes in. After 3683
    // it is refused too.
    spec.lines.push_back("\x01" "MSGID: 1:2/3 1");        // fits only after the shorter set
    spec.to = std::string(65, 't');
    spec.from = std::string(65, 'f');
    spec.subject = std::string(100, 's');
    // Five digits in every part give the longest address text, 23 characters. The reserve is then
    // 73 + 73 for the names, 108 for the subject and 31 + 31 for the addresses, 316 in all. The
    // last digit tells the two addresses apart.
    spec.orig = {65535, 65535, 65535, 65535};
    spec.dest = {65535, 65535, 65535, 65534};
    ASSERT_EQ(Post(*jam, spec), 0);
    jam->CloseArea();
    const JamAreaImage area = LoadJamArea(base);
    const auto& m = area.messages.at(0);
    const bool z_kept = last == 105;
    ASSERT_EQ(m.subfields.size(), 15u + 5);  // 14 long lines, then the z line or the MSGID
    EXPECT_EQ(m.subfields[14].id, z_kept ? kJamSfControlLine : kJamSfMsgId);
    EXPECT_EQ(m.header.subfield_length, (z_kept ? 3999u : 3570u + 15 + 316));
    EXPECT_EQ(m.Subfield(kJamSfRecipient), spec.to);
    EXPECT_EQ(m.Subfield(kJamSfSender), spec.from);
    EXPECT_EQ(m.Subfield(kJamSfSubject), spec.subject);
    EXPECT_EQ(m.Subfield(kJamSfOrigAddr), "65535:65535/65535.65535");
    EXPECT_EQ(m.Subfield(kJamSfDestAddr), "65535:65535/65535.65534");
    EXPECT_EQ(m.HasSubfield(kJamSfMsgId), !z_kept);
    // A MSGID that was refused for lack of room must not leave its CRC in the header either.
    EXPECT_EQ(m.header.msgid_crc, z_kept ? 0xFFFFFFFFu : JamCrc("1:2/3 1"));
    EXPECT_TRUE(CheckJamArea(base).ok()) << CheckJamArea(base).Text();
  }
}

// Another program's handle holding the lock byte of the header file.
platform::File HoldLock(const std::string& base) {
  // The lock lasts as long as the returned object, so callers end it by closing a scope. The
  // handle belongs to this same process, so the tests rely on locks that conflict between two
  // handles and not only between two processes. EXPECT is used because ASSERT cannot return from a
  // function with a result.
  platform::File other;
  EXPECT_TRUE(other.Open(base + ".jhr", platform::kOpenReadWriteDenyNone).ok());
  EXPECT_TRUE(other.Lock(0, 1).ok());
  return other;
}

TEST_F(JamWriteTest, SaveFailsWith5WhenTheLockIsHeldAndChangesNothing) {
  auto jam = OpenJam(base_);
  ASSERT_EQ(Post(*jam, jam_test::WithLines({"earlier"})), 0);
  const auto before = AreaFiles(base_);
  {
    platform::File other = HoldLock(base_);
    PostSpec spec;
    // More than 4000 characters, so the spill file already exists when the save finds the lock
    // taken.
    spec.unterminated = std::string(9000, 'x');  // with a spill file on the way
    EXPECT_EQ(Post(*jam, spec), 5);
    EXPECT_EQ(AreaFiles(base_), before);
    EXPECT_EQ(jam->CountMessages(), 1u);
  }
  EXPECT_EQ(Post(*jam, jam_test::WithLines({"later"})), 0);  // the lock is free again
  EXPECT_EQ(jam->CloseArea(), 0);
  // The object is destroyed before the listing, so the test leaves open whether the next message
  // or the destructor removes the spill file.
  jam.reset();
  EXPECT_TRUE(kivo_test::ListDir(work_).empty());  // the unsaved text's spill file went too
  const auto report = CheckJamArea(base_);
  EXPECT_TRUE(report.ok()) << report.Text();
  EXPECT_EQ(report.messages, 2u);
}

TEST_F(JamWriteTest, NestedLockWritesTheBlockOnlyAtTheOutermostUnlock) {
  auto jam = OpenJam(base_);
  platform::File probe;
  ASSERT_TRUE(probe.Open(base_ + ".jhr", platform::kOpenReadWriteDenyNone).ok());
  // Reads the info block from the files, past the counters jam keeps in memory, so the two can be
  // compared while the lock is held.
  auto active_on_disk = [&] { return LoadJamArea(base_).info.active_msgs; };

  ASSERT_TRUE(jam->LockArea());
  ASSERT_TRUE(jam->LockArea());
  // 33 is the DOS code for a lock violation; the probe asks for the same byte that LockArea holds.
  EXPECT_EQ(probe.Lock(0, 1).code(), 33);
  ASSERT_EQ(Post(*jam, PostSpec{}), 0);  // takes and gives back a third level
  EXPECT_EQ(jam->CountMessages(), 1u);
  // In memory the count is already 1, but on disk it is still 0: the save ran inside two outer
  // locks and its own unlock was not the last.
  EXPECT_EQ(active_on_disk(), 0u);
  EXPECT_TRUE(jam->UnlockArea());
  EXPECT_EQ(active_on_disk(), 0u);  // still held, block not written
  EXPECT_EQ(probe.Lock(0, 1).code(), 33);
  EXPECT_TRUE(jam->UnlockArea());
  EXPECT_EQ(active_on_disk(), 1u);
  // Only a successful probe shows that the byte is really free again. It is released at once so as
  // not to block later use.
  EXPECT_TRUE(probe.Lock(0, 1).ok());
  EXPECT_TRUE(probe.Unlock(0, 1).ok());
  EXPECT_FALSE(jam->UnlockArea());  // nothing left to release
  EXPECT_TRUE(CheckJamArea(base_).ok());
}

TEST_F(JamWriteTest, FailedLockIsBalancedByItsUnlock) {
  auto jam = OpenJam(base_);
  {
    platform::File other = HoldLock(base_);
    EXPECT_FALSE(jam->LockArea());
    // An unlock is due even after a failed lock. It reports false, but it takes back the level
    // that the attempt had counted; otherwise the next LockArea would pass for a nested one and
    // never ask for the byte.
    EXPECT_FALSE(jam->UnlockArea());
  }
  EXPECT_TRUE(jam->LockArea());  // a fresh outermost lock, not a nested one
  EXPECT_TRUE(jam->UnlockArea());
}

// Both objects stay open and save in turn, so a gets 1, 3, 5 and b gets 2, 4, 6. A save that
// relied on counters read at the open would give out numbers the other has already used.
TEST_F(JamWriteTest, CountersIncludeOtherWritersWork) {
  auto a = OpenJam(base_);
  auto b = OpenJam(base_);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Post(*a, jam_test::WithLines({"from a"})), 0);
    ASSERT_EQ(Post(*b, jam_test::WithLines({"from b"})), 0);
  }
  EXPECT_EQ(b->CountMessages(), 6u);
  // The last message came from b, so a has to see a number it did not store itself.
  EXPECT_EQ(a->GetHighestNumber(), 6u);
  a->CloseArea();
  b->CloseArea();
  const auto report = CheckJamArea(base_);
  EXPECT_TRUE(report.ok()) << report.Text();
  EXPECT_EQ(report.active, 6u);
}

TEST_F(JamWriteTest, FailedWritesStoreNothing) {
  // Each case saves under a file-size limit in a child process: the save
  // fails with 101 and the area is left exactly as it was.
  struct Case {
    const char* what;
    long limit_over_header_file;  // the limit, in bytes above the header file's size
    std::string text;
  } cases[] = {
      {"the header does not fit", 40, "short"},
      {"the text does not fit", 40, std::string(3000, 't') + "\r"},
      {"the spill file cannot grow", 5000, std::string(9000, 's')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kivo_test::TempDir dir;
    const std::string base = dir.Sub("a");
    {
      // There is no CloseArea here; the destructor alone has to leave the files complete before
      // the snapshot is taken.
      auto jam = OpenJam(base);
      ASSERT_EQ(Post(*jam, jam_test::WithLines({"one"})), 0);
      ASSERT_EQ(Post(*jam, jam_test::WithLines({"two"})), 0);
    }
    const auto before = AreaFiles(base);
    // Two default messages make the header file 1024 + 2 * 117 = 1258 bytes. At 40 above that,
    // neither another 117-byte record nor a text of 3000 fits. At 5000 above, the limit is 6258,
    // which the 9000-character text passes while it is being spilled.
    const long limit = static_cast<long>(before[0].size()) + c.limit_over_header_file;
    const int code = kivo_test::RunLimited(limit, [&] {
      auto jam = jam_test::MakeJam(base);
      // 1 keeps a failed open apart from the 101 expected of the save. jam is local to the
      // function, so its destructor runs in the child and can remove the spill file.
      if (jam->OpenArea() != 0) return 1;
      PostSpec spec;
      spec.unterminated = c.text;
      return static_cast<int>(Post(*jam, spec));
    });
    EXPECT_EQ(code, 101);
    EXPECT_EQ(AreaFiles(base), before);
    EXPECT_TRUE(kivo_test::ListDir(work_).empty());
    EXPECT_TRUE(CheckJamArea(base).ok()) << CheckJamArea(base).Text();
  }
}

TEST_F(JamWriteTest, NoSpillFileMeansNoMessage) {
  auto jam = OpenJam(base_);
  ASSERT_EQ(Post(*jam, jam_test::WithLines({"kept"})), 0);
  const auto before = AreaFiles(base_);
  const std::string gone = MakeDir(dir_, "gone");
  {
    jam_test::ScopedCwd cwd(gone);
    // Linux allows the current directory to be removed; afterwards no file can be created in it.
    // The area is reached by its full path and is not affected.
    ASSERT_EQ(::rmdir(gone.c_str()), 0);  // the current directory no longer exists
    PostSpec spec;
    // Well above 4000 characters, so the message cannot do without a spill file.
    spec.unterminated = std::string(12000, 'q');
    EXPECT_NE(Post(*jam, spec), 0);
    EXPECT_NE(jam->status(), 0);
    EXPECT_EQ(AreaFiles(base_), before);
  }
  // The failure must not stick to the object. The inner scope has ended, and this short text fits
  // the buffer and needs no spill file.
  EXPECT_EQ(Post(*jam, jam_test::WithLines({"after"})), 0);
  jam->CloseArea();
  EXPECT_EQ(CheckJamArea(base_).messages, 2u);
}

}  // namespace
}  // namespace msgbase
