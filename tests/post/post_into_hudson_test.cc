// kivopost into a Hudson base, the real thing: the first message creating the
// base checked byte by byte, export lists and point lines from the command line,
// the banner run, a mask of three files, an absolute mask, and a disk that fills
// in the middle of a save.
#include <filesystem>

#include <gtest/gtest.h>

#include "msgbase/text_date.h"
#include "platform/clock.h"
#include "post/post_text_file.h"
#include "tests/msgbase/hudson/hudson_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::BinPath;

using kivo_test::RunOptions;
using kivo_test::TempDir;

// A text field as the base writes it: the room keeps what stood there before
// (here the "* Blank *" that a new message starts with) behind the value.
void PutField(std::vector<uint8_t>& rec, size_t offset, const std::string& value,
              const std::string& before = "") {
  rec[offset] = static_cast<uint8_t>(value.size());
  std::copy(before.begin(), before.end(), rec.begin() + static_cast<long>(offset) + 1);
  std::copy(value.begin(), value.end(), rec.begin() + static_cast<long>(offset) + 1);
}

TEST(PostIntoHudson, FirstMessageCreatesTheBaseByteByByte) {
  platform::SetClockForTesting([] { return platform::MakeDateTime(1995, 3, 7, 9, 5, 3); });
  TempDir tmp;
  std::string dir = tmp.Sub("msg");
  kivo_test::WriteString(tmp.Sub("kivo.txt"), "Hello\r\n");
  post::PostSettings s;
  s.area = "H001" + dir;
  s.mail_kind = 1;
  s.echo_flag = true;
  s.subject = "Daily_FD_statistics";
  s.orig = {2, 201, 3, 0};
  s.dest = {2, 201, 0, 0};
  std::vector<std::string> out;
  post::PostTextFile(tmp.Sub("kivo.txt"), s, [&out](std::string_view l) { out.emplace_back(l); });
  platform::SetClockForTesting(nullptr);
  EXPECT_EQ(out, (std::vector<std::string>{"Message Saved"}));
  EXPECT_EQ(kivo_test::ListDir(dir),
            (std::vector<std::string>{"echomail.bbs", "msghdr.bbs", "msgidx.bbs", "msginfo.bbs",
                                      "msgtoidx.bbs", "msgtxt.bbs"}));

  // Counters: lowest 1, highest 1, total 1, board 1 holds 1.
  std::vector<uint8_t> info(406, 0);
  info[0] = 1;
  info[2] = 1;
  info[4] = 1;
  info[6] = 1;
  EXPECT_EQ(kivo_test::ReadBytes(dir + "/msginfo.bbs"), info);

  std::vector<uint8_t> hdr(187, 0);
  hdr[0] = 1;             // message number 1
  hdr[8] = 0;             // first block 0
  hdr[10] = 1;            // one block
  hdr[12] = 201;          // destination net
  hdr[14] = 0;            // destination node
  hdr[16] = 201;          // origin net
  hdr[18] = 3;            // origin node
  hdr[20] = 2;            // destination zone
  hdr[21] = 2;            // origin zone
  hdr[24] = 0x40 | 0x20;  // local, echomail waiting for export
  hdr[26] = 1;            // board
  PutField(hdr, 27, "09:05");
  PutField(hdr, 33, "03-07-95");
  PutField(hdr, 42, "All", "* Blank *");
  PutField(hdr, 78, "Kivo", "* Blank *");
  PutField(hdr, 114, "Daily FD statistics", "* Blank *");
  EXPECT_EQ(kivo_test::ReadBytes(dir + "/msghdr.bbs"), hdr);

  EXPECT_EQ(kivo_test::ReadBytes(dir + "/msgidx.bbs"), (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_EQ(kivo_test::ReadBytes(dir + "/msgtoidx.bbs"),
            std::vector<uint8_t>(hdr.begin() + 42, hdr.begin() + 78));
  std::vector<uint8_t> txt(256, 0);
  PutField(txt, 0, "Hello\r");
  EXPECT_EQ(kivo_test::ReadBytes(dir + "/msgtxt.bbs"), txt);
  EXPECT_EQ(kivo_test::ReadBytes(dir + "/echomail.bbs"), (std::vector<uint8_t>{0, 0}));
}

TEST(PostIntoHudson, ExportListsAndPointLinesFromTheCommandLine) {
  const struct {
    std::vector<std::string> options;
    const char* list;
    std::string text;
  } cases[] = {
      {{"-ZE", "-G", "-O2:201/3.1", "-D2:201/0.7"}, "echomail.bbs", "body\r"},
      {{"-ZN", "-G", "-O2:201/3.1", "-D2:201/0.7"}, "netmail.bbs",
       "body\r\x01" "FMPT 1\r\x01" "TOPT 7\r"},
      {{"-ZN", "-O2:201/3", "-D2:201/0.7"}, "", "body\r\x01" "TOPT 7\r"},
      {{"-ZL", "-G", "-O2:201/3.1"}, "", "body\r"},
  };
  for (const auto& c : cases) {
    TempDir tmp;
    kivo_test::WriteString(tmp.Sub("kivo.txt"), "body\r\n");
    std::vector<std::string> args = {"kivo.txt", "-AH001" + tmp.Sub("msg")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunOptions o;
    o.cwd = tmp.path();
    kivo_test::RunResult r = kivo_test::Run(BinPath("kivopost"), args, o);
    std::string what = ::testing::PrintToString(c.options);
    EXPECT_EQ(r.exit_code, 0) << what;
    EXPECT_EQ(r.out, "Message Saved\n") << what;
    kivo_test::HudsonContents got = kivo_test::ReadHudsonBase(tmp.Sub("msg"));
    ASSERT_EQ(got.messages.size(), 1u) << what;
    EXPECT_EQ(got.messages[0].text, c.text) << what;
    for (const char* list : {"echomail.bbs", "netmail.bbs"}) {
      bool want = std::string(list) == c.list;
      EXPECT_EQ(kivo_test::PathExists(tmp.Sub("msg/") + list), want) << what << " " << list;
      if (want) {
        EXPECT_EQ(kivo_test::ReadBytes(tmp.Sub("msg/") + list), (std::vector<uint8_t>{0, 0}));
      }
    }
  }
}

// No parameters: the banner, then the report in the current directory (found
// in any case) fails to open an empty area. Exit code 0.
TEST(PostIntoHudson, NoParametersBannerAndEmptyArea) {
  TempDir tmp;
  kivo_test::WriteString(tmp.Sub("KIVO.TXT"), "report\r\n");
  RunOptions o;
  o.cwd = tmp.path();
  kivo_test::RunResult r = kivo_test::Run(BinPath("kivopost"), {}, o);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "KIVOPOST Version 1.0. A util for KIVO\nUnable to open msg base: \n");
  EXPECT_EQ(kivo_test::ListDir(tmp.path()), (std::vector<std::string>{"KIVO.TXT"}));

  r = kivo_test::Run(BinPath("kivopost"), {"/?", "-Q", "-Zq"}, o);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out,
            "KIVOPOST Version 1.0. A util for KIVO\nInvalid cmd line param: /?\n"
            "Invalid cmd line param: -Q\n Valid mail types are E=Echo N=Netmail L=Local\n"
            "Unable to open msg base: \n");
}

TEST(PostIntoHudson, MaskOfThreeFilesAndAnAbsoluteMask) {
  TempDir tmp;
  kivo_test::MakeDir(tmp.Sub("in"));
  kivo_test::WriteString(tmp.Sub("in/c.txt"), "%SThird\r\n3\r\n");
  kivo_test::WriteString(tmp.Sub("in/A.txt"), "%SFirst\r\n1\r\n");
  kivo_test::WriteString(tmp.Sub("in/b.TXT"), "%SSecond\r\n2\r\n");
  kivo_test::MakeDir(tmp.Sub("elsewhere"));
  RunOptions o;
  o.cwd = tmp.Sub("elsewhere");
  // The mask as kivo passes it: an absolute path first, the options after it.
  kivo_test::RunResult r =
      kivo_test::Run(BinPath("kivopost"), {tmp.Sub("in") + "/*.txt", "/AH002" + tmp.Sub("msg"), "/E"}, o);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "Message Saved\n" + tmp.Sub("in") + "/A.txt erased\nMessage Saved\n" +
                       tmp.Sub("in") + "/b.TXT erased\nMessage Saved\n" + tmp.Sub("in") +
                       "/c.txt erased\n");
  kivo_test::HudsonContents got = kivo_test::ReadHudsonBase(tmp.Sub("msg"));
  ASSERT_EQ(got.messages.size(), 3u);
  EXPECT_EQ(got.messages[0].subject, "First");
  EXPECT_EQ(got.messages[1].subject, "Second");
  EXPECT_EQ(got.messages[2].subject, "Third");
  EXPECT_EQ(got.messages[2].header.board, 2);
  EXPECT_EQ(got.info.board_count[1], 3);
  EXPECT_TRUE(kivo_test::CheckHudsonBase(tmp.Sub("msg")).empty());
  EXPECT_TRUE(kivo_test::ListDir(tmp.Sub("in")).empty());
}

// The disk fills while the text blocks are written: the message is reported as
// not saved and the base is exactly as before.
TEST(PostIntoHudson, FullDiskInTheMiddleOfASave) {
  TempDir tmp;
  std::string dir = tmp.Sub("msg");
  kivo_test::WriteString(tmp.Sub("big.txt"), std::string(64 * 255 - 1, 'b') + "\r\n");
  kivo_test::WriteString(tmp.Sub("small.txt"), "small\r\n");
  RunOptions o;
  o.cwd = tmp.path();
  ASSERT_EQ(kivo_test::Run(BinPath("kivopost"), {"big.txt", "-AH001" + dir}, o).out, "Message Saved\n");
  auto before = std::filesystem::file_size(dir + "/msgtxt.bbs");
  ASSERT_EQ(before, 64u * 256);
  std::vector<uint8_t> info = kivo_test::ReadBytes(dir + "/msginfo.bbs");
  o.file_size_limit = static_cast<long>(before) + 100;  // header and index fit, text does not
  kivo_test::RunResult r = kivo_test::Run(BinPath("kivopost"), {"small.txt", "-AH001" + dir, "-E"}, o);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "Error saving message\n" + tmp.Sub("small.txt") + " erased\n");
  EXPECT_EQ(std::filesystem::file_size(dir + "/msgtxt.bbs"), before);
  EXPECT_EQ(std::filesystem::file_size(dir + "/msghdr.bbs"), 187u);
  EXPECT_EQ(kivo_test::ReadBytes(dir + "/msginfo.bbs"), info);
  EXPECT_TRUE(kivo_test::CheckHudsonBase(dir).empty());
}

}  // namespace
