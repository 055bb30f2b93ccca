// The reading side of *.msg directories: moving over the numbers, loading a
// header with its zones and points, reading the text, searching, changing and
// deleting messages, the last-read table, and damaged files.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "msgbase/fido/fido_header.h"
#include "msgbase/fido/fido_msg_base.h"
#include "platform/file.h"
#include "tests/msgbase/fido/fido_fixture.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

using fido_test::NewBase;
using fido_test::WriteMessageFile;
using kivo_test::PathExists;
using kivo_test::ReadBytes;
using kivo_test::TempDir;
using kivo_test::WriteString;

// Puts message files in place by hand, so that reading is tested without relying on the posting
// code. A test opens a FidoMsgBase, picks a number with SeekFrom or SetCurrentPosition, calls
// LoadHeader, and then uses the getters, or BeginTextRead followed by line or character reads.
// Loading another message closes the file of the one before, which is also when unsaved edits go
// to disk. This helper supplies the default header, with plain net and node numbers, that most
// tests start from.
FidoHeader Header(const std::string& to = "Sysop") {
  FidoHeader h;
  h.from = "Someone";
  h.to = to;
  h.subject = "Hi";
  h.date_text = "05 Mar 94  17:32:00";
  h.orig_net = 200;
  h.orig_node = 300;
  h.dest_net = 100;
  h.dest_node = 200;
  return h;
}

// A directory with messages at the given numbers, each with the text given.
void Fill(const TempDir& dir, std::initializer_list<uint32_t> numbers, const std::string& text = "Hi\r") {
  // The names are in upper case, as DOS programs write them, while other tests use lower case;
  // both must be found. The closing NUL is added here, so callers give the text without it.
  for (uint32_t n : numbers) WriteMessageFile(dir.Sub(std::to_string(n) + ".MSG"), Header(), text + '\0');
}

TEST(FidoRead, SeekingOverTheNumbers) {
  TempDir dir;
  Fill(dir, {2, 5, 9});
  auto base = NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  // SeekFrom takes the first message at or above the number given, so 3 lands on 5.
  base->SeekFrom(3);
  EXPECT_EQ(5u, base->GetMessageNumber());
  base->SeekForward();
  EXPECT_EQ(9u, base->GetMessageNumber());
  base->SeekForward();
  // Running past the last message gives number 0, and SeekSucceeded turns false.
  EXPECT_EQ(0u, base->GetMessageNumber());
  EXPECT_FALSE(base->SeekSucceeded());
  base->SeekFrom(1);
  EXPECT_EQ(2u, base->GetMessageNumber());
  base->SeekFrom(0);
  EXPECT_EQ(2u, base->GetMessageNumber());
  // SetCurrentPosition takes the number as it is, without looking for a message; the seeks then
  // move on from there.
  base->SetCurrentPosition(5);
  base->SeekBackward();
  EXPECT_EQ(2u, base->GetCurrentPosition());
  base->SeekBackward();
  EXPECT_EQ(0u, base->GetCurrentPosition());
  base->SeekBackward();  // at 0 it stays at 0
  EXPECT_EQ(0u, base->GetCurrentPosition());
  EXPECT_FALSE(base->SeekSucceeded());
  // Far outside the numbers, both directions end at once.
  base->SetCurrentPosition(4000000000u);
  base->SeekBackward();
  EXPECT_EQ(9u, base->GetCurrentPosition());
  base->SetCurrentPosition(4000000000u);
  base->SeekForward();
  EXPECT_EQ(0u, base->GetCurrentPosition());
  EXPECT_EQ(9u, base->GetHighestActiveNumber());
  EXPECT_EQ(3u, base->CountMessages());
}

TEST(FidoRead, TheHeaderFieldsOfALoadedMessage) {
  TempDir dir;
  FidoHeader h = Header("Sysop");
  h.cost = 12;
  h.reply_to = 3;
  h.first_reply = 11;
  h.attributes = kFidoAttrPrivate | kFidoAttrSent | kFidoAttrLocal | kFidoAttrAuditRequest;
  WriteMessageFile(dir.Sub("4.msg"), h, std::string("Text\r") + '\0');
  auto base = NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  // The only message is 4, so a seek from 1 finds it.
  base->SeekFrom(1);
  base->LoadHeader();
  ASSERT_EQ(0, base->LastError());
  EXPECT_EQ(4u, base->GetMessageNumber());
  EXPECT_EQ("Someone", base->GetFromName());
  EXPECT_EQ("Sysop", base->GetToName());
  EXPECT_EQ("Hi", base->GetSubject());
  EXPECT_EQ(12, base->GetCost());
  EXPECT_EQ(3u, base->GetReplyTo());
  EXPECT_EQ(11u, base->GetFirstReply());
  // The text field "05 Mar 94  17:32:00" is turned into month-day-year, and the time loses its
  // seconds.
  EXPECT_EQ("03-05-94", base->GetDateText());
  EXPECT_EQ("17:32", base->GetTimeText());
  EXPECT_TRUE(base->HasPrivateFlag());
  EXPECT_TRUE(base->HasSentFlag());
  EXPECT_TRUE(base->HasLocalFlag());
  EXPECT_TRUE(base->HasAuditReqFlag());
  EXPECT_FALSE(base->HasCrashFlag());
  EXPECT_FALSE(base->HasReceivedFlag());
  EXPECT_FALSE(base->HasDeletedFlag());
  // Expected true although the attributes set above contain no echo bit.
  EXPECT_TRUE(base->HasEchoFlag());
  EXPECT_EQ(0, base->GetSubAreaNumber());
  NetAddress orig, dest;
  base->GetOrigAddr(orig);
  base->GetDestAddr(dest);
  // The text has no INTL line, so the zone falls back to 1, and without FMPT or TOPT both points
  // are 0.
  EXPECT_EQ((NetAddress{1, 200, 300, 0}), orig);
  EXPECT_EQ((NetAddress{1, 100, 200, 0}), dest);
}

TEST(FidoRead, ZonesAndPointsComeFromEveryLineOfTheText) {
  // INTL gives the destination first: zone 3 belongs to 100/200 and zone 4 to 200/300. The rows
  // below therefore list dest before orig.
  const std::string intl = "\x01INTL 3:100/200 4:200/300\r";
  // The long line and the empty line in the middle make sure that the search for control lines
  // does not stop early at either.
  const std::string body = "Hello\r" + std::string(300, 'x') + "\r\rmore text\r";
  const struct {
    std::string text;
    NetAddress dest, orig;
  } table[] = {
      {"", {1, 100, 200, 0}, {1, 200, 300, 0}},                       // nothing: default zone
      {body, {1, 100, 200, 0}, {1, 200, 300, 0}},
      {intl + body, {3, 100, 200, 0}, {4, 200, 300, 0}},              // first line
      {"Hello\r" + intl, {3, 100, 200, 0}, {4, 200, 300, 0}},        // second line
      {body + "\r" + intl + "bye\r", {3, 100, 200, 0}, {4, 200, 300, 0}},  // after an empty line
      {body + "\x01TOPT 5", {1, 100, 200, 5}, {1, 200, 300, 0}},     // last line, no CR
      {"\x01TOPT 5\r", {1, 100, 200, 5}, {1, 200, 300, 0}},          // an empty body
      {"\r\n\x01" "FMPT 7\r\n", {1, 100, 200, 0}, {1, 200, 300, 7}},  // after CR LF
      {body + "\x01INTL 5:1/1 6:1/1\r" + intl, {3, 100, 200, 0}, {4, 200, 300, 0}},  // the later wins
      {std::string(5000, 'y') + "\r" + intl, {3, 100, 200, 0}, {4, 200, 300, 0}},   // past the window
      {"x" + intl, {1, 100, 200, 0}, {1, 200, 300, 0}},              // not at a line start
  };
  // Each row is written as message 2 with the same header, so any difference in the addresses
  // comes from the text alone.
  for (const auto& t : table) {
    TempDir dir;
    WriteMessageFile(dir.Sub("2.msg"), Header(), t.text + '\0');
    auto base = NewBase(dir.path());
    ASSERT_EQ(0, base->OpenArea());
    base->SeekFrom(1);
    base->LoadHeader();
    NetAddress orig, dest;
    base->GetOrigAddr(orig);
    base->GetDestAddr(dest);
    EXPECT_EQ(t.dest, dest) << t.text.substr(0, 40);
    EXPECT_EQ(t.orig, orig) << t.text.substr(0, 40);
  }
}

TEST(FidoRead, TheDefaultZoneStandsWhereNoIntlLineIs) {
  TempDir dir;
  Fill(dir, {2});
  auto base = NewBase(dir.path());
  // Set before the message is loaded. It replaces the usual 1 for both origin and destination.
  base->PutDefaultZone(2);
  ASSERT_EQ(0, base->OpenArea());
  base->SeekFrom(1);
  base->LoadHeader();
  NetAddress a;
  base->GetOrigAddr(a);
  EXPECT_EQ(2, a.zone);
  base->GetDestAddr(a);
  EXPECT_EQ(2, a.zone);
}

std::vector<std::string> AllLines(MsgBase& base, uint16_t max, bool use_default) {
  std::vector<std::string> lines;
  base.BeginTextRead();
  // The guard ends the loop even if TextAtEnd never turns true, so a fault shows as a failed
  // comparison and not as a hang.
  for (int guard = 0; guard < 100000 && !base.TextAtEnd(); ++guard) {
    // The qualified call bypasses virtual dispatch and runs the general reader of MsgBase; the
    // plain call runs the format's own version. Both must agree.
    std::string line = use_default ? base.MsgBase::GetTextLine(max) : base.GetTextLine(max);
    // The wrap and end states are added to each line, so the comparison covers them as well as the
    // characters.
    lines.push_back(line + (base.LastLineWrapped() ? "|wrapped" : "|cr") + (base.TextAtEnd() ? "|end" : ""));
  }
  return lines;
}

TEST(FidoRead, TextLinesAreThoseOfTheCharacterReader) {
  // A fixed seed yields the same texts on every run, so a failure can be repeated by its text
  // number.
  std::mt19937 rng(7);
  // The cases sit on the edges of wrapping. "exactly ten" has 11 characters, one more than the
  // smallest limit and just the next one; 253 letters and a blank come to 254, the longest line
  // the format returns.
  std::vector<std::string> texts = {
      "",
      "abc defghij klm\r",
      "one\rtwo\r\rthree",
      "no line end",
      "a\r\nb\r\n",
      "  leading blanks\r  and again\r",
      std::string(600, 'x') + "\r",
      std::string(253, 'y') + " " + std::string(30, 'z') + "\r",
      "soft\x8dreturn and\nfeed\r",
      "word " + std::string(254, 'w') + " tail",
      "exactly ten",
  };
  for (int i = 0; i < 40; ++i) {
    std::string t;
    const int n = static_cast<int>(rng() % 900);
    for (int j = 0; j < n; ++j) {
      const unsigned r = rng() % 20;
      // Of 20 draws, one gives a CR, three a blank, one a line feed and 15 a letter, so words,
      // long runs and empty lines all turn up.
      t += r == 0 ? '\r' : r < 4 ? ' ' : r == 4 ? '\n' : static_cast<char>('a' + rng() % 26);
    }
    texts.push_back(t);
  }
  for (size_t k = 0; k < texts.size(); ++k) {
    TempDir dir;
    WriteMessageFile(dir.Sub("2.msg"), Header(), texts[k] + '\0');
    auto base = NewBase(dir.path());
    ASSERT_EQ(0, base->OpenArea());
    base->SeekFrom(1);
    base->LoadHeader();
    for (uint16_t max : {10, 11, 79, 254, 255, 1000}) {
      // The general reader is given the cap by hand, so limits of 255 and 1000 are compared with
      // its result for 254.
      const uint16_t default_max = max >= 255 ? 254 : max;  // the format's own cap
      // AllLines starts with BeginTextRead, so the two passes over one object both read from the
      // beginning.
      EXPECT_EQ(AllLines(*base, default_max, true), AllLines(*base, max, false))
          << "text " << k << " max " << max;
    }
  }
}

TEST(FidoRead, TheTextEndsAtTheFirstNul) {
  TempDir dir;
  // The four bytes of "abc" and its CR fill offsets 190 to 193 and the NUL stands at 194. What
  // follows looks like a valid control line and must still be ignored.
  std::string text = std::string("abc\r") + '\0' + "\x01INTL 5:1/1 6:1/1\rjunk";
  WriteMessageFile(dir.Sub("2.msg"), Header(), text);
  auto base = NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  base->SeekFrom(2);
  base->LoadHeader();
  NetAddress a;
  base->GetDestAddr(a);
  EXPECT_EQ(1, a.zone);  // the line after the NUL is not part of the text
  base->BeginTextRead();
  EXPECT_EQ("abc", base->GetTextLine(79));
  // After the last CR one more empty line is returned, and only then is the end reported.
  EXPECT_EQ("", base->GetTextLine(79));
  EXPECT_TRUE(base->TextAtEnd());
  base->BeginTextRead();
  std::string chars;
  for (char c; (c = base->GetTextChar()) != 0;) chars += c;
  EXPECT_EQ("abc\r", chars);
  EXPECT_TRUE(base->TextAtEnd());
  // The position counts from the start of the file, not of the text, and stays on the NUL: 190 + 4
  // = 194.
  EXPECT_EQ(194u, base->GetTextPosition());
}

TEST(FidoRead, SearchingForARecipientSkipsReceivedMessages) {
  TempDir dir;
  FidoHeader a = Header("Sysop");
  FidoHeader b = Header("SYSOP");
  // Message 2 matches the name in another case, so only its received flag keeps it out of the
  // results.
  b.attributes = kFidoAttrReceived;
  FidoHeader c = Header("Other");
  FidoHeader d = Header("sysop");
  WriteMessageFile(dir.Sub("2.msg"), b, std::string(1, '\0'));
  WriteMessageFile(dir.Sub("3.msg"), c, std::string(1, '\0'));
  WriteMessageFile(dir.Sub("4.msg"), a, std::string(1, '\0'));
  WriteMessageFile(dir.Sub("6.msg"), d, std::string(1, '\0'));
  auto base = NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  // Either of the two names may match, regardless of case. Message 2 is skipped as received and 3
  // is for someone else, so 4 comes first.
  base->FindToNameFirst("sysop", "nobody");
  ASSERT_TRUE(base->FindToNameSucceeded());
  EXPECT_EQ(4u, base->GetMessageNumber());
  base->FindToNameNext();
  ASSERT_TRUE(base->FindToNameSucceeded());
  // Number 5 does not exist; the search moves on to the next message there is.
  EXPECT_EQ(6u, base->GetMessageNumber());
  base->FindToNameNext();
  EXPECT_FALSE(base->FindToNameSucceeded());
  // Here it is the second name that matches, and a new first search starts again from the lowest
  // number.
  base->FindToNameFirst("x", "OTHER");
  EXPECT_EQ(3u, base->GetMessageNumber());
}

TEST(FidoRead, SettersAfterLoadingChangeThatFile) {
  TempDir dir;
  FidoHeader h = Header();
  h.attributes = kFidoAttrLocal | kFidoAttrPrivate;
  // The text is longer than one read window, so reading near its end moves the header out of the
  // buffer.
  const std::string text = std::string(6000, 't') + "\r";
  WriteMessageFile(dir.Sub("3.MSG"), h, text + '\0');
  auto base = NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  base->SeekFrom(3);
  base->LoadHeader();
  base->BeginTextRead();
  base->GetTextLine(79);
  base->SetTextPosition(5000);  // the window stands far from the header
  base->GetTextLine(79);
  base->PutReceivedFlag(true);
  base->PutSubject("Changed");
  // The header has to be written at the start of the file although the window stands around offset
  // 5000. Writing at the window's place would damage the text, which is compared in full below.
  EXPECT_EQ(0, base->RewriteHeader());
  base->SeekFrom(1);  // nothing else there: loading again closes the file
  base->LoadHeader();
  std::vector<uint8_t> b = ReadBytes(dir.Sub("3.MSG"));
  FidoHeader back = DecodeFidoHeader(b.data(), b.size());
  // Only the received bit is added; the local and private bits from the file stay.
  EXPECT_EQ(kFidoAttrLocal | kFidoAttrPrivate | kFidoAttrReceived, back.attributes);
  EXPECT_EQ("Changed", back.subject);
  EXPECT_EQ(text + '\0', std::string(b.begin() + 190, b.end()));
  EXPECT_EQ(Header().from, back.from);
}

// Edits of a loaded header that no RewriteHeader wrote back go to disk with the
// close; a close that cannot write them is answered by CloseArea.
TEST(FidoRead, AFailedCloseOfEditsIsAnsweredByCloseArea) {
  TempDir dir;
  Fill(dir, {3, 4});
  auto base = NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  base->SeekFrom(3);
  base->LoadHeader();
  base->PutSubject("Changed");
  // The hook makes every write fail with code 101, whatever the file or offset.
  platform::SetWriteFaultForTesting([](const std::string&, uint64_t, size_t) {
    return platform::IoStatus::Dos(101);
  });
  base->SeekFrom(4);
  base->LoadHeader();  // closes 3.MSG, whose edits cannot be written
  platform::SetWriteFaultForTesting(nullptr);
  // The failure belongs to the message left behind, so it must not be blamed on the load that
  // succeeded. It is held back until CloseArea.
  EXPECT_EQ(0, base->LastError());  // 4.MSG itself loaded
  EXPECT_EQ("Hi", base->GetSubject());
  EXPECT_EQ(101, base->CloseArea());
  // Reading the error clears it, so a second close does not report it again.
  EXPECT_EQ(0, base->CloseArea());  // answered once
  // With the write refused, the file on disk keeps its old subject.
  std::vector<uint8_t> b = ReadBytes(dir.Sub("3.MSG"));
  EXPECT_EQ("Hi", DecodeFidoHeader(b.data(), b.size()).subject);

  // Without the fault the close writes the edits and CloseArea is 0.
  ASSERT_EQ(0, base->OpenArea());
  base->SeekFrom(4);
  base->LoadHeader();
  base->PutSubject("Changed");
  EXPECT_EQ(0, base->CloseArea());
  b = ReadBytes(dir.Sub("4.MSG"));
  EXPECT_EQ("Changed", DecodeFidoHeader(b.data(), b.size()).subject);
}

TEST(FidoRead, DeletingAMessage) {
  TempDir dir;
  Fill(dir, {2, 3, 4});
  auto base = NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  base->SeekFrom(3);
  base->LoadHeader();
  EXPECT_EQ(0, base->DeleteCurrent());
  EXPECT_FALSE(PathExists(dir.Sub("3.MSG")));
  // The file is gone, but the loaded message is still held and now answers as deleted.
  EXPECT_TRUE(base->HasDeletedFlag());
  EXPECT_EQ(2u, base->CountMessages());
  // The object's own list of numbers has dropped 3 as well, so the seek lands on 4 without the
  // area being opened again.
  base->SeekFrom(3);
  EXPECT_EQ(4u, base->GetMessageNumber());
  base->SetCurrentPosition(3);
  EXPECT_EQ(2, base->DeleteCurrent());  // gone already: file not found
  base->SetCurrentPosition(3);
  base->LoadHeader();
  EXPECT_EQ(kFidoErrNoMessage, base->LastError());
  // A failed load empties the fields, so nothing of the message loaded before shows through.
  EXPECT_EQ("", base->GetFromName());
  EXPECT_FALSE(PathExists(dir.Sub("3.msg")));  // loading creates nothing
  // Numbers still only grow: a deleted highest is not reused while a higher one exists.
  base->BeginNewMessage();
  ASSERT_EQ(0, base->SaveMessage());
  // 4 is still the highest number, so the new message gets 5 and the gap at 3 stays open.
  EXPECT_EQ(5u, base->GetMessageNumber());
}

TEST(FidoRead, TheLastReadTable) {
  TempDir dir;
  auto base = NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  EXPECT_EQ(0u, base->GetLastReadFor(0));
  // Asking for an entry does not create the table; only a Put does.
  EXPECT_FALSE(PathExists(dir.Sub("lastread")));
  base->PutLastReadFor(3, 77);
  // Each user has two bytes, low byte first. User 3 is therefore at bytes 6 and 7, and the entries
  // of users 0 to 2 before it are filled with zeros.
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 77, 0}), ReadBytes(dir.Sub("lastread")));
  EXPECT_EQ(77u, base->GetLastReadFor(3));
  EXPECT_EQ(0u, base->GetLastReadFor(1));
  EXPECT_EQ(0u, base->GetLastReadFor(4));  // beyond the end
  base->PutLastReadFor(1, 0x12345);        // the low 16 bits
  EXPECT_EQ(0x2345u, base->GetLastReadFor(1));
  // A table made on DOS, in upper case, is the same table.
  TempDir dos;
  kivo_test::WriteBytes(dos.Sub("LASTREAD"), {5, 0, 9, 1});
  auto other = NewBase(dos.path());
  ASSERT_EQ(0, other->OpenArea());
  // Entry 1 is bytes 9 and 1, that is 9 + 1 * 256 = 265, or 0x109.
  EXPECT_EQ(0x109u, other->GetLastReadFor(1));
  other->PutLastReadFor(0, 6);
  // The change goes into the existing upper-case file and leaves the other entry alone. A second
  // table in lower case would split the records between two files.
  EXPECT_EQ((std::vector<uint8_t>{6, 0, 9, 1}), ReadBytes(dos.Sub("LASTREAD")));
  EXPECT_FALSE(PathExists(dos.Sub("lastread")));
}

// Loads every message of the directory and reads all its text; bounded.
void ReadEverything(FidoMsgBase& base) {
  base.SeekFrom(1);
  // The bound is above the largest possible count of messages, so it ends the loop only when
  // seeking goes in circles.
  for (int guard = 0; guard < 40000 && base.SeekSucceeded(); ++guard) {
    base.LoadHeader();
    // The values are dropped on purpose: with damaged input, what matters is that each call
    // returns and keeps within its buffers.
    base.GetFromName();
    base.GetToName();
    base.GetSubject();
    base.GetDateText();
    base.HasPrivateFlag();
    base.BeginTextRead();
    for (int lines = 0; lines < 1000000 && !base.TextAtEnd(); ++lines) base.GetTextLine(79);
    base.BeginTextRead();
    // Reads the text a second time by characters, because that reader looks for the end separately
    // from the line reader.
    for (int chars = 0; chars < 10000000 && base.GetTextChar() != 0;) ++chars;
    base.SeekForward();
  }
}

TEST(FidoRead, DamagedFilesStayInBounds) {
  TempDir dir;
  std::mt19937 rng(3);
  auto junk = [&](size_t n, bool zeros) {
    std::string s(n, ' ');
    for (char& c : s) {
      c = static_cast<char>(rng());
      // Without zeros the fields and the text have no terminator, so only the field sizes and the
      // file length can stop the reader.
      if (!zeros && c == 0) c = 'z';
    }
    return s;
  };
  // Raised before each use, so the first file is 2.msg. The sizes from 0 to 190 take numbers 2 to
  // 11: the one-byte file is 3.msg and the 190-byte file is 11.msg.
  uint32_t n = 1;
  for (size_t size : {0u, 1u, 35u, 100u, 143u, 150u, 186u, 187u, 189u, 190u}) {
    WriteString(dir.Sub(std::to_string(++n) + ".msg"), junk(size, false));
  }
  WriteString(dir.Sub(std::to_string(++n) + ".msg"), junk(20000, false));  // no NUL anywhere
  WriteString(dir.Sub(std::to_string(++n) + ".msg"), junk(20000, true));
  WriteString(dir.Sub(std::to_string(++n) + ".msg"), std::string(190, 'x') + std::string(100000, 'y'));
  // 100,000 empty lines in the text, still below the line bound in ReadEverything.
  WriteString(dir.Sub(std::to_string(++n) + ".msg"), std::string(190, '\r') + std::string(100000, '\r'));
  for (const char* date : {"05 Mar 94  17:32:00", "Sat 05 Mar 94 17:32", "05-03-1994 17:32", "", "1994",
                           "99 ZZZ 99 99:99:99", "-------------------"}) {
    FidoHeader h = Header();
    h.date_text = date;
    // Control lines with no value or only separators, and no NUL after them, so the end of the
    // file has to end the text.
    WriteMessageFile(dir.Sub(std::to_string(++n) + ".msg"), h, "\x01INTL\r\x01TOPT\r\x01INTL ::: :::\r");
  }
  auto base = NewBase(dir.path());
  ASSERT_EQ(0, base->OpenArea());
  // Numbers run from 2 to n, which makes n - 1 messages: each damaged file still counts, even the
  // empty one.
  EXPECT_EQ(n - 1, base->CountMessages());
  ReadEverything(*base);
  // Short files: header fields that are not there read as zeros.
  base->SetCurrentPosition(3);  // one byte long
  base->LoadHeader();
  EXPECT_EQ(0, base->LastError());
  EXPECT_EQ(0u, base->GetReplyTo());
  EXPECT_FALSE(base->HasLocalFlag());
  EXPECT_EQ("00-00-00", base->GetDateText());  // an all-zero date field
  EXPECT_EQ("00000", base->GetTimeText());
  base->BeginTextRead();
  // The text would begin at offset 190, beyond the end of this file, and is taken as empty.
  EXPECT_EQ("", base->GetTextLine(79));
  EXPECT_TRUE(base->TextAtEnd());
  // A file of 190 bytes has an empty text.
  base->SetCurrentPosition(11);
  base->LoadHeader();
  base->BeginTextRead();
  EXPECT_EQ(0, base->GetTextChar());
  EXPECT_TRUE(base->TextAtEnd());
  // Nothing read changed any file.
  EXPECT_EQ(1u, ReadBytes(dir.Sub("3.msg")).size());
}

TEST(FidoRead, ThousandsOfOtherFilesAreOnlyNames) {
  TempDir dir;
  for (int i = 0; i < 3000; ++i) {
    const std::string stem = std::to_string(i);
    // By turns a wrong extension, a letter before the number and a leading zero, such as 0.TXT,
    // X1.MSG and 02.msg. None of them is a message name.
    WriteString(dir.Sub(i % 3 == 0 ? stem + ".TXT" : i % 3 == 1 ? "X" + stem + ".MSG" : "0" + stem + ".msg"), "");
  }
  for (const char* name : {"0.MSG", "32000.MSG", "12.TXT", "ABC.MSG", "1.2.MSG"}) WriteString(dir.Sub(name), "");
  Fill(dir, {4, 300, 31999});
  auto base = NewBase(dir.path());
  // Reset after the files are made, so that only the work of opening and counting is measured.
  platform::ResetCounters();
  ASSERT_EQ(0, base->OpenArea());
  EXPECT_EQ(3u, base->CountMessages());  // the names are read when first needed
  // Answered from the names already read for the count, so the scan counter stays at 1.
  EXPECT_EQ(31999u, base->GetHighestNumber());
  EXPECT_EQ(1u, platform::Counters().directory_scans);
  EXPECT_LE(platform::Counters().opens, 1u);  // the directory, no file
  EXPECT_LE(platform::Counters().stats, 4u);  // the directory itself, never each name
  base->SeekFrom(5);
  // Above 4 the next message is 300, although names such as 05.msg and 5.MSG-like ones lie
  // between.
  EXPECT_EQ(300u, base->GetMessageNumber());
}

}  // namespace
}  // namespace msgbase
