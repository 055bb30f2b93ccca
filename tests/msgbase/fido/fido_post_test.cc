// Posting into *.msg directories through MsgBase: which number a message gets,
// what the file holds byte by byte, the control lines of netmail, and that the
// temporary file never survives and never shows as a message.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "msgbase/area/area_factory.h"
#include "msgbase/fido/fido_header.h"
#include "msgbase/fido/fido_msg_base.h"
#include "msgbase/text_date.h"
#include "platform/clock.h"
#include "platform/file_mode.h"
#include "platform/file_system.h"
#include "tests/msgbase/fido/fido_checker.h"
#include "tests/msgbase/fido/fido_fixture.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

using fido_test::MessageNumbers;
using fido_test::OtherNames;
using fido_test::Post;
using fido_test::PostMessage;
using fido_test::TextOf;
using kivo_test::PathExists;
using kivo_test::ReadBytes;
using kivo_test::ReadString;
using kivo_test::TempDir;
using kivo_test::WriteString;

// Drives message posting against a temporary directory made anew for each test, then checks the
// result by reading the files back. Most tests go through PostMessage; those that must step in
// between two calls take NewBase and follow its order themselves: OpenArea, BeginNewMessage, text
// and fields, SaveMessage. The message lives in a temporary file until the save gives it a number,
// so the checks look both at the numbered names and at leftovers. SetUp pins the clock, which
// makes the arrival stamp in the header predictable.
class FidoPost : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClockForTesting([] { return platform::MakeDateTime(2026, 12, 22, 10, 11, 12); });
  }
  // The clock override is process-wide, so it must go even when a test fails. GoogleTest runs
  // TearDown after a failed ASSERT too.
  void TearDown() override { platform::SetClockForTesting(nullptr); }
  // GoogleTest builds a new fixture object for each test, so numbering starts over in each one.
  // Tests that loop over cases make a TempDir of their own inside the loop for the same reason.
  TempDir dir;
};

FidoHeader HeaderOf(const std::string& path) {
  std::vector<uint8_t> b = ReadBytes(path);
  return DecodeFidoHeader(b.data(), b.size());
}

// Numbering starts at 2, not 1, even when the directory holds nothing.
TEST_F(FidoPost, AnEmptyDirectoryGets2ThenCounts) {
  uint32_t n = 0;
  ASSERT_EQ(0, PostMessage(dir.path(), Post(), &n));
  EXPECT_EQ(2u, n);
  EXPECT_TRUE(PathExists(dir.Sub("2.msg")));  // lower case, for the Linux tossers
  ASSERT_EQ(0, PostMessage(dir.path(), Post(), &n));
  EXPECT_EQ(3u, n);
  EXPECT_EQ((std::vector<uint32_t>{2, 3}), MessageNumbers(dir.path()));
  EXPECT_TRUE(OtherNames(dir.path()).empty());
  // A fresh object knows only what is on disk, so highest 3 and count 2 prove that both posts were
  // really published.
  auto base = fido_test::NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  EXPECT_EQ(3u, base->GetHighestNumber());
  EXPECT_EQ(2u, base->CountMessages());
  EXPECT_TRUE(fido_test::CheckFidoDirectory(dir.path()).empty());
}

TEST_F(FidoPost, A1MsgAloneIsFollowedBy2) {
  // 190 zero bytes stand for an empty header and "mark" for its text. Comparing the whole content
  // afterwards shows that posting did not touch the file.
  WriteString(dir.Sub("1.msg"), std::string(190, '\0') + "mark");  // a tosser's high-water mark
  uint32_t n = 0;
  ASSERT_EQ(0, PostMessage(dir.path(), Post(), &n));
  EXPECT_EQ(2u, n);
  EXPECT_EQ(std::string(190, '\0') + "mark", ReadString(dir.Sub("1.msg")));
}

TEST_F(FidoPost, NextNumberIsHighestPlusOneAndOtherNamesAreIgnored) {
  // Each file holds its own name as content, so a replaced file would show at once. Of these names
  // only 1.MSG, 2.Msg and 7.MSG count: 0, 32000 and 99999 are out of range for the scan, and the
  // others are not a number followed by .msg.
  for (const char* name : {"1.MSG", "2.Msg", "7.MSG", "0.MSG", "32000.MSG", "12.TXT", "ABC.MSG",
                           "99999.msg", "LastRead"}) {
    WriteString(dir.Sub(name), name);
  }
  // If the directory counted, the next number would be 21 instead of 8.
  kivo_test::MakeDir(dir.Sub("20.msg"));  // a directory is no message
  uint32_t n = 0;
  ASSERT_EQ(0, PostMessage(dir.path(), Post(), &n));
  EXPECT_EQ(8u, n);  // the gap 3 to 6 is not filled
  EXPECT_TRUE(PathExists(dir.Sub("8.msg")));
  EXPECT_EQ("7.MSG", ReadString(dir.Sub("7.MSG")));
  EXPECT_EQ("32000.MSG", ReadString(dir.Sub("32000.MSG")));
}

TEST_F(FidoPost, ANumberTakenBetweenOpenAndSaveIsRescannedPast) {
  // The highest number at the open is 7, so 8 would be the natural choice for this message.
  for (const char* name : {"1.msg", "2.msg", "7.msg"}) WriteString(dir.Sub(name), "old");
  auto base = fido_test::NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  base->BeginNewMessage();
  base->AppendLine("mine");
  base->PutFromName("Kivo");
  base->PutDateText("03-05-94");
  base->PutTimeText("17:32:00");
  // On a file system that tells case apart, 8.MSG would not stop a file named 8.msg from being
  // created. Only reading the names again at the save can notice that the number is taken.
  WriteString(dir.Sub("8.MSG"), "another program's message");  // any case counts
  ASSERT_EQ(0, base->SaveMessage());
  EXPECT_EQ(9u, base->GetMessageNumber());
  EXPECT_EQ("another program's message", ReadString(dir.Sub("8.MSG")));
  // Five bytes are "mine" and its carriage return; the closing NUL is left out of the comparison.
  EXPECT_EQ("mine\r", TextOf(dir.Sub("9.msg")).substr(0, 5));
  EXPECT_TRUE(OtherNames(dir.path()).empty());
}

TEST_F(FidoPost, APostReadsTheDirectoryOnceAndStatsNoName) {
  // Numbers 2 to 3001 make 3000 messages, enough for any work done per name to stand out in the
  // counters.
  for (int i = 2; i < 3002; ++i) WriteString(dir.Sub(std::to_string(i) + ".msg"), "old");
  // Reset after the files are made, so that the counters hold the work of the one post only.
  platform::ResetCounters();
  uint32_t n = 0;
  ASSERT_EQ(0, PostMessage(dir.path(), Post(), &n));
  EXPECT_EQ(3002u, n);
  // The read at the save gives the number and is the check that it is free in
  // every case; opening the area does not read the names as well.
  EXPECT_EQ(1u, platform::Counters().directory_scans);
  // A small fixed bound: the count must not grow with the number of messages.
  EXPECT_LE(platform::Counters().stats, 4u);
}

TEST_F(FidoPost, NumbersStopAt32000) {
  // 31999 is the highest number the scan counts, so the next post gets 31999 + 1 = 32000.
  WriteString(dir.Sub("31999.MSG"), "last");
  uint32_t n = 0;
  ASSERT_EQ(0, PostMessage(dir.path(), Post(), &n));
  EXPECT_EQ(32000u, n);
  ASSERT_TRUE(PathExists(dir.Sub("32000.msg")));
  const std::string kept = ReadString(dir.Sub("32000.msg"));
  // 32000.msg is not counted by the scan: the next save computes 32000 again,
  // finds it taken and fails, without replacing it and without a leftover.
  uint16_t code = PostMessage(dir.path(), Post(), &n);
  // The output number is not checked here, since only the failure and the untouched files matter.
  EXPECT_NE(0, code);
  EXPECT_EQ(kept, ReadString(dir.Sub("32000.msg")));
  EXPECT_EQ((std::vector<uint32_t>{31999, 32000}), MessageNumbers(dir.path()));
  EXPECT_TRUE(OtherNames(dir.path()).empty());
}

TEST_F(FidoPost, EmptyTextIsTheHeaderAndOneNul) {
  Post p;
  p.private_flag = true;
  // The zones differ, yet the text stays empty: the default kind is local mail, which gets no
  // control lines.
  p.orig = NetAddress{2, 200, 300, 0};
  p.dest = NetAddress{1, 100, 200, 0};
  uint32_t n = 0;
  ASSERT_EQ(0, PostMessage(dir.path(), p, &n));
  const std::string path = dir.Sub(std::to_string(n) + ".msg");
  std::vector<uint8_t> b = ReadBytes(path);
  // 190 header bytes and the single NUL that ends every text, even one without lines.
  ASSERT_EQ(191u, b.size());
  EXPECT_EQ(0, b[190]);
  FidoHeader h = DecodeFidoHeader(b.data(), b.size());
  EXPECT_EQ("Kivo", h.from);
  EXPECT_EQ("All", h.to);
  EXPECT_EQ("Statistics", h.subject);
  // The month-first date 03-05-94 becomes day, month name and year, then two blanks and the time.
  // These 19 characters start at offset 144, so the closing NUL falls on offset 163, checked next.
  EXPECT_EQ("05 Mar 94  17:32:10", h.date_text);
  EXPECT_EQ(0, b[163]);
  EXPECT_EQ(0, h.times_read);
  EXPECT_EQ(200, h.orig_net);
  EXPECT_EQ(300, h.orig_node);
  EXPECT_EQ(100, h.dest_net);
  EXPECT_EQ(200, h.dest_node);
  EXPECT_EQ(kFidoAttrLocal | kFidoAttrPrivate, h.attributes);
  // The binary stamp comes from the same typed date and time, but without the seconds: 17:32:10 is
  // stored as 17:32:00, while the text field keeps the 10.
  BrokenDateTime written = UnpackDateTime(h.date_written);
  EXPECT_EQ(1994, written.year);
  EXPECT_EQ(3, written.month);
  EXPECT_EQ(5, written.day);
  EXPECT_EQ(17, written.hour);
  EXPECT_EQ(32, written.minute);
  EXPECT_EQ(0, written.second);
  // The arrival time is the pinned clock, not the typed date, and here the seconds are kept.
  BrokenDateTime arrived = UnpackDateTime(h.date_arrived);
  EXPECT_EQ(2026, arrived.year);
  EXPECT_EQ(12, arrived.month);
  EXPECT_EQ(22, arrived.day);
  EXPECT_EQ(10, arrived.hour);
  EXPECT_EQ(12, arrived.second);
  // Everything else of the header is zero.
  for (size_t i : {4u, 35u, 39u, 71u, 82u, 143u, 164u, 165u, 170u, 171u, 184u, 185u, 188u, 189u}) {
    EXPECT_EQ(0, b[i]) << i;
  }
}

TEST_F(FidoPost, NamesAndSubjectAreCutToTheirRooms) {
  Post p;
  p.from = std::string(50, 'F');
  // One character too many: the field has 36 bytes, of which 35 can hold text. The subject has 72
  // bytes and so keeps 71 of its 100 characters.
  p.to = std::string(36, 'T');
  p.subject = std::string(100, 'S');
  uint32_t n = 0;
  ASSERT_EQ(0, PostMessage(dir.path(), p, &n));
  std::vector<uint8_t> b = ReadBytes(dir.Sub(std::to_string(n) + ".msg"));
  EXPECT_EQ('F', b[34]);
  EXPECT_EQ(0, b[35]);  // the NUL in the last byte of the room
  EXPECT_EQ('T', b[36 + 34]);
  EXPECT_EQ(0, b[36 + 35]);
  // The subject starts at offset 72, so 142 is its last character and 143 the NUL.
  EXPECT_EQ('S', b[72 + 70]);
  EXPECT_EQ(0, b[72 + 71]);
  FidoHeader h = DecodeFidoHeader(b.data(), b.size());
  EXPECT_EQ(std::string(35, 'F'), h.from);
  EXPECT_EQ(std::string(71, 'S'), h.subject);
}

TEST_F(FidoPost, ControlLinesFollowTheBodyOnlyForNetmail) {
  const NetAddress orig{2, 200, 300, 7};
  const NetAddress dest{1, 100, 200, 5};
  const struct {
    uint8_t kind;
    NetAddress orig, dest;
    std::string text;
  } table[] = {
      {kMailLocal, orig, dest, "Hello\r"},
      {kMailEcho, orig, dest, "Hello\r"},
      // The netmail example: no origin point, destination point 5.
      {kMailNet, NetAddress{2, 200, 300, 0}, dest,
       "Hello\r\x01TOPT 5\r\x01INTL 1:100/200 2:200/300\r"},
      {kMailNet, orig, dest,
       "Hello\r\x01" "FMPT 7\r\x01TOPT 5\r\x01INTL 1:100/200 2:200/300\r"},
      // No zone anywhere: no INTL; points still travel.
      {kMailNet, NetAddress{0, 200, 300, 7}, NetAddress{0, 100, 200, 0}, "Hello\r\x01" "FMPT 7\r"},
      {kMailNet, NetAddress{2, 200, 300, 0}, NetAddress{2, 100, 200, 0},
       "Hello\r\x01INTL 2:100/200 2:200/300\r"},
  };
  for (const auto& t : table) {
    // A directory per row, so that one row's message cannot affect the number or the directory
    // check of the next.
    TempDir area;
    Post p;
    p.lines = {"Hello"};
    p.kind = t.kind;
    p.orig = t.orig;
    p.dest = t.dest;
    uint32_t n = 0;
    ASSERT_EQ(0, PostMessage(area.path(), p, &n));
    const std::string path = area.Sub(std::to_string(n) + ".msg");
    // TextOf reads to the end of the file, so this also proves that nothing follows the NUL. The
    // kind is cast to int because a uint8_t would print as a character.
    EXPECT_EQ(t.text + '\0', TextOf(path)) << int(t.kind);  // the text ends with a NUL
    FidoHeader h = HeaderOf(path);
    // Net and node are in the header for every kind of mail. Zones and points are not, which is
    // why netmail carries them in control lines.
    EXPECT_EQ(t.dest.net, h.dest_net);
    EXPECT_EQ(t.dest.node, h.dest_node);
    EXPECT_EQ(t.orig.net, h.orig_net);
    EXPECT_EQ(t.orig.node, h.orig_node);
    EXPECT_TRUE(fido_test::CheckFidoDirectory(area.path()).empty());
  }
}

TEST_F(FidoPost, AControlLineAfterATextWithoutCarriageReturnStartsALineOfItsOwn) {
  auto base = fido_test::NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  base->BeginNewMessage();
  // AppendText adds no line end, unlike AppendLine. The save has to put a carriage return before
  // the first control line, because a reader takes it as one only at the start of a line.
  base->AppendText("no line end");
  // Kind and addresses are set after the text, so the control lines can be made up only at the
  // save.
  base->SetMailKind(kMailNet);
  base->PutOrigAddr(NetAddress{2, 200, 300, 0});
  base->PutDestAddr(NetAddress{1, 100, 200, 0});
  ASSERT_EQ(0, base->SaveMessage());
  EXPECT_EQ(std::string("no line end\r\x01INTL 1:100/200 2:200/300\r") + '\0', TextOf(dir.Sub("2.msg")));
}

TEST_F(FidoPost, ALongTextWithTheHeaderSetAfterItComesOutWhole) {
  Post p;
  std::string expect;
  for (int i = 0; i < 200; ++i) {
    // The lengths vary with i % 90, so line ends fall at changing places in the write window and
    // an error at its edge would show. The total is 10,090 bytes before the NUL.
    std::string line = "Line " + std::to_string(i) + " " + std::string(static_cast<size_t>(i % 90), 'x');
    p.lines.push_back(line);
    expect += line + "\r";
  }
  expect += '\0';
  ASSERT_GT(expect.size(), 2 * 4000u);  // several windows
  p.kind = kMailNet;
  // Origin point 1 gives an FMPT line; destination point 0 gives no TOPT.
  p.orig = NetAddress{2, 200, 300, 1};
  p.dest = NetAddress{1, 100, 200, 0};
  p.from = "A Sender";
  uint32_t n = 0;
  ASSERT_EQ(0, PostMessage(dir.path(), p, &n));
  const std::string path = dir.Sub(std::to_string(n) + ".msg");
  std::string text = TextOf(path);
  // The body without its NUL is compared first, then the rest, since the control lines stand
  // between the last body line and the NUL.
  std::string body = expect.substr(0, expect.size() - 1);
  ASSERT_EQ(body, text.substr(0, body.size()));
  EXPECT_EQ(std::string("\x01" "FMPT 1\r\x01INTL 1:100/200 2:200/300\r") + '\0', text.substr(body.size()));
  FidoHeader h = HeaderOf(path);
  // The name was set after the text had moved the window on, so it had to be written back at the
  // start of the file.
  EXPECT_EQ("A Sender", h.from);
  // Netmail sets no bit of its own here: only the local flag is present.
  EXPECT_EQ(kFidoAttrLocal, h.attributes);
  EXPECT_TRUE(fido_test::CheckFidoDirectory(dir.path()).empty());
}

TEST_F(FidoPost, OneFlagChangesOneBit) {
  // Pairs each setter, as a pointer to member, with the single header bit it must control.
  struct Setter {
    void (FidoMsgBase::*put)(bool);
    uint16_t mask;
  };
  const Setter setters[] = {
      {&FidoMsgBase::PutLocalFlag, kFidoAttrLocal},
      {&FidoMsgBase::PutReceivedFlag, kFidoAttrReceived},
      {&FidoMsgBase::PutPrivateFlag, kFidoAttrPrivate},
      {&FidoMsgBase::PutCrashFlag, kFidoAttrCrash},
      {&FidoMsgBase::PutKillSentFlag, kFidoAttrKillSent},
      {&FidoMsgBase::PutSentFlag, kFidoAttrSent},
      {&FidoMsgBase::PutFileAttachFlag, kFidoAttrFileAttached},
      {&FidoMsgBase::PutReceiptReqFlag, kFidoAttrReceiptRequest},
      {&FidoMsgBase::PutAuditReqFlag, kFidoAttrAuditRequest},
      {&FidoMsgBase::PutIsReceiptFlag, kFidoAttrIsReceipt},
      {&FidoMsgBase::PutFileReqFlag, kFidoAttrFileRequest},
  };
  uint16_t all = 0;
  for (const Setter& s : setters) all |= s.mask;
  for (const Setter& off : setters) {
    TempDir area;
    auto base = fido_test::NewBase(area.path());
    ASSERT_EQ(0, base->OpenArea());
    base->BeginNewMessage();
    // All flags are set first and one is then cleared. The saved value must be all bits but that
    // one, which catches a setter that touches a neighbour's bit as well as one that does nothing.
    for (const Setter& s : setters) ((*base).*(s.put))(true);
    ((*base).*(off.put))(false);
    ASSERT_EQ(0, base->SaveMessage());
    EXPECT_EQ(all & ~off.mask, HeaderOf(area.Sub("2.msg")).attributes) << off.mask;
    // The tests read back what the setters wrote.
    base->SetCurrentPosition(2);
    base->LoadHeader();
    // Each getter must answer true except in the round where its own bit was the one cleared.
    EXPECT_EQ(off.mask != kFidoAttrLocal, base->HasLocalFlag());
    EXPECT_EQ(off.mask != kFidoAttrFileRequest, base->HasFileReqFlag());
    EXPECT_EQ(off.mask != kFidoAttrPrivate, base->HasPrivateFlag());
  }
}

TEST_F(FidoPost, TheTemporaryFileIsPrivateUnseenAndNeverLeftBehind) {
  auto base = fido_test::NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  base->BeginNewMessage();
  base->AppendLine("text");
  std::vector<std::string> others = OtherNames(dir.path());
  // The temporary file is there as soon as the message is begun, in the area's own directory.
  ASSERT_EQ(1u, others.size());
  const std::string name = others[0];
  // Eight capitals or digits and no extension: such a name can never be taken for number.msg.
  EXPECT_EQ(8u, name.size());
  for (char c : name) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << name;
  struct stat st;
  ASSERT_EQ(0, ::stat(dir.Sub(name).c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  EXPECT_TRUE(MessageNumbers(dir.path()).empty());  // nothing shows before the save
  // A second start discards the first temporary file.
  base->BeginNewMessage();
  others = OtherNames(dir.path());
  ASSERT_EQ(1u, others.size());
  // A new name shows that the second start made a new file and did not go on with the first one.
  EXPECT_NE(name, others[0]);
  ASSERT_EQ(0, base->SaveMessage());
  EXPECT_TRUE(OtherNames(dir.path()).empty());
  // Published with the mode of every other file the system makes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_EQ(0, ::stat(dir.Sub("2.msg").c_str(), &st));
  // With a mask of 022 this is 0644, with 077 it is 0600.
  EXPECT_EQ(0644u & ~mask, st.st_mode & 0777);
  // A message begun and never saved leaves nothing when the object goes.
  base->BeginNewMessage();
  base->AppendLine("never saved");
  EXPECT_EQ(1u, OtherNames(dir.path()).size());
  // Destroying the object must remove the temporary file; message 2, saved before, stays.
  base.reset();
  EXPECT_TRUE(OtherNames(dir.path()).empty());
  EXPECT_EQ((std::vector<uint32_t>{2}), MessageNumbers(dir.path()));
}

TEST_F(FidoPost, SavingWithoutAStartedMessageIsAnError) {
  auto base = fido_test::NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  EXPECT_NE(0, base->SaveMessage());
  // A message begun and left without text or fields is still valid to save.
  base->BeginNewMessage();
  ASSERT_EQ(0, base->SaveMessage());
  EXPECT_NE(0, base->SaveMessage());  // the same message is not saved twice
  EXPECT_EQ((std::vector<uint32_t>{2}), MessageNumbers(dir.path()));
}

TEST_F(FidoPost, AMissingDirectoryIsNotCreatedByOpening) {
  // Neither "sub" nor "area" exists, so a later success of CreateArea also shows that it makes the
  // missing parent.
  const std::string area = dir.Sub("sub/area");
  MsgBaseRef ref;
  EXPECT_FALSE(OpenMessageArea("F" + area, ref));
  EXPECT_FALSE(PathExists(dir.Sub("sub")));
  auto base = fido_test::NewBase(area);
  EXPECT_EQ(kFidoErrNoArea, base->OpenArea());
  EXPECT_FALSE(base->AreaExists());
  base->BeginNewMessage();
  // With no directory no temporary file can be made. BeginNewMessage leaves the reason in
  // LastError, and the save that follows must fail too.
  EXPECT_EQ(kFidoErrNoTempName, base->LastError());
  EXPECT_NE(0, base->SaveMessage());
  EXPECT_EQ(0, base->CreateArea(0, 0));
  EXPECT_TRUE(base->AreaExists());
  ASSERT_TRUE(OpenMessageArea("f" + area, ref));  // the letter in either case
  CloseMessageArea(ref);
  // A file where the directory should be.
  WriteString(dir.Sub("plain"), "x");
  auto on_file = fido_test::NewBase(dir.Sub("plain"));
  EXPECT_EQ(kFidoErrNoArea, on_file->OpenArea());
  // A plain file in the way gives a different error on creating than on opening.
  EXPECT_EQ(kFidoErrCreateArea, on_file->CreateArea(0, 0));
}

TEST_F(FidoPost, TheAreaPathTakesEitherSeparatorAndIsCutAt110) {
  auto base = fido_test::NewBase(dir.path());
  EXPECT_EQ(dir.path() + "/", base->AreaDirectory());
  // A trailing backslash is kept as the separator and no slash is added after it.
  base->SetAreaPath(dir.path() + "\\");
  EXPECT_EQ(dir.path() + "\\", base->AreaDirectory());
  base->SetAreaPath(std::string(200, 'a'));
  // The cut comes first and the separator after it, so the result is 111 characters long.
  EXPECT_EQ(std::string(110, 'a') + "/", base->AreaDirectory());
}

// A message whose mode cannot be made shared would stay 0600, unreadable to a
// tosser running as another user: the save fails and publishes nothing.
TEST_F(FidoPost, AModeThatCannotBeSetFailsTheSave) {
  auto base = fido_test::NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  std::string asked;
  // The hook notes the path whose mode was to be set and answers with DOS error 5, access denied.
  // It holds a reference to the local string, so it has to be cleared before this test returns.
  platform::SetFileModeFaultForTesting([&asked](const std::string& path) {
    asked = path;
    return platform::IoStatus::Dos(5);
  });
  base->BeginNewMessage();
  base->AppendLine("text");
  const uint16_t code = base->SaveMessage();
  platform::SetFileModeFaultForTesting(nullptr);
  EXPECT_EQ(5, code);
  EXPECT_EQ(5, base->LastStatus().code());
  EXPECT_EQ(asked, base->LastStatus().file());  // the temporary file, named
  EXPECT_FALSE(asked.empty());
  EXPECT_TRUE(MessageNumbers(dir.path()).empty());
  EXPECT_TRUE(OtherNames(dir.path()).empty());
  // The same object can post again, and the message gets number 2: the failed save used up no
  // number.
  base->BeginNewMessage();
  base->AppendLine("text");
  ASSERT_EQ(0, base->SaveMessage());
  EXPECT_EQ((std::vector<uint32_t>{2}), MessageNumbers(dir.path()));
}

// Lowers the file size limit of this process; writes past it fail with EFBIG.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered. A process may raise that again up to its hard limit without
  // privileges, which is what the destructor relies on. Crossing the limit also raises SIGXFSZ, so
  // a write returns EFBIG only while that signal does not end the process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    struct rlimit r = saved_;
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  struct rlimit saved_;
};

TEST_F(FidoPost, AMessageThatCannotBeWrittenWholeIsNotSaved) {
  // The full file would hold 190 header bytes and 100 lines of 61 bytes, over 6,200 in all. The
  // limits stop it inside the header, inside the text, and further on in the text.
  for (rlim_t limit : {100u, 3000u, 5000u}) {
    TempDir area;
    auto base = fido_test::NewBase(area.path());
    ASSERT_EQ(0, base->OpenArea());
    uint16_t code = 0;
    {
      // The limit covers only the posting. It is lifted at the end of the block, before the checks
      // and the second message.
      FileSizeLimit fs(limit);
      base->BeginNewMessage();
      for (int i = 0; i < 100; ++i) base->AppendLine(std::string(60, 'a' + i % 26));
      base->PutFromName("Kivo");
      base->PutDateText("03-05-94");
      base->PutTimeText("17:32:00");
      // Whichever call ran into the limit, the save has to answer for it, as the calls before it
      // are not checked.
      code = base->SaveMessage();
    }
    EXPECT_NE(0, code) << limit;
    // The buffered file's failed write, with the temporary file it concerns.
    EXPECT_EQ(101, base->LastStatus().code()) << limit;
    EXPECT_EQ(area.path() + "/", base->LastStatus().file().substr(0, area.path().size() + 1)) << limit;
    // The temporary name cannot be known in advance, so the two checks together say only that the
    // path lies in the area and names something there.
    EXPECT_NE(area.path() + "/", base->LastStatus().file()) << limit;
    EXPECT_TRUE(MessageNumbers(area.path()).empty()) << limit;
    EXPECT_TRUE(OtherNames(area.path()).empty()) << limit;
    // The same object saves the next message normally.
    base->BeginNewMessage();
    base->AppendLine("small");
    EXPECT_EQ(0, base->SaveMessage());
    EXPECT_EQ((std::vector<uint32_t>{2}), MessageNumbers(area.path()));
  }
}

}  // namespace
}  // namespace msgbase
