// The file set of a Hudson base: the check before opening, creating a base, and
// what OpenArea refuses without touching a file.
#include <filesystem>

#include <gtest/gtest.h>

#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_files.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "tests/msgbase/hudson/hudson_check.h"
#include "tests/msgbase/hudson/hudson_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::TempDir;
using msgbase::HudsonBase;

// Zero bytes are enough where a test depends on file sizes and not on what the records say.
void Fill(const std::string& path, size_t bytes) {
  kivo_test::WriteBytes(path, std::vector<uint8_t>(bytes, 0));
}

// A size of 0 means the file is there but empty, which differs from -1. The wanted result is 0 for
// a usable set, 1 when no file exists and 2 when the set does not fit together.
struct CheckCase {
  const char* what;
  int info, header, text, index, to_index;  // sizes in bytes, -1 for missing
  int want;
};

// Record counts come from sizes: 187 bytes for a header, 3 for an index record and 36 for a
// recipient record. So 1870, 30 and 360 bytes all mean 10 messages. Division drops a remainder,
// which is why an index of 31 bytes still counts as 10, while msginfo.bbs must be exactly 406
// bytes.
TEST(HudsonCheck, StatesOfTheFileSet) {
  const CheckCase cases[] = {
      {"no file", -1, -1, -1, -1, -1, 1},
      {"msginfo.bbs only", 406, -1, -1, -1, -1, 2},
      {"msginfo.bbs missing", -1, 0, 0, 0, 0, 2},
      {"msgtxt.bbs missing", 406, 0, -1, 0, 0, 2},
      {"empty base", 406, 0, 0, 0, 0, 0},
      {"msginfo.bbs of 405 bytes", 405, 0, 0, 0, 0, 2},
      {"msginfo.bbs of 407 bytes", 407, 0, 0, 0, 0, 2},
      {"10 headers, index of 10 records and one byte", 406, 1870, 0, 31, 360, 0},
      {"10 headers, index of 9 records", 406, 1870, 0, 27, 360, 2},
      {"10 headers, 11 recipient records", 406, 1870, 0, 30, 396, 2},
      {"text size is not checked", 406, 187, 17, 3, 36, 0},
  };
  for (const CheckCase& c : cases) {
    TempDir tmp;
    const std::pair<const char*, int> files[] = {{"msginfo.bbs", c.info},
                                                 {"msghdr.bbs", c.header},
                                                 {"msgtxt.bbs", c.text},
                                                 {"msgidx.bbs", c.index},
                                                 {"msgtoidx.bbs", c.to_index}};
    for (const auto& [name, size] : files) {
      // A negative size skips the file, so it stays missing in the fresh directory.
      if (size >= 0) Fill(tmp.Sub(name), static_cast<size_t>(size));
    }
    EXPECT_EQ(msgbase::hudson::CheckHudsonFiles(tmp.path() + "/"), c.want) << c.what;
  }
}

TEST(HudsonCheck, OneStatPerFileAndADirectoryIsNoFile) {
  TempDir tmp;
  for (const char* name : {"msginfo.bbs", "msghdr.bbs", "msgtxt.bbs", "msgidx.bbs", "msgtoidx.bbs"}) {
    Fill(tmp.Sub(name), std::string(name) == "msginfo.bbs" ? 406 : 0);
  }
  // The counters are cleared after the files are made, so that only the check itself is measured.
  platform::ResetCounters();
  EXPECT_EQ(msgbase::hudson::CheckHudsonFiles(tmp.path() + "/"), 0);
  EXPECT_EQ(platform::Counters().stats, 5u);  // whether each is there and its size, at once
  // The file has to go first, since a directory cannot take a name that is in use. The check then
  // treats the set as if the index were missing.
  std::filesystem::remove(tmp.Sub("msgidx.bbs"));
  kivo_test::MakeDir(tmp.Sub("msgidx.bbs"));
  EXPECT_EQ(msgbase::hudson::CheckHudsonFiles(tmp.path() + "/"), 2);
}

TEST(HudsonCreate, EmptyBaseInLowerCaseWithFirstCounters) {
  TempDir tmp;
  std::string dir = tmp.Sub("a/b/msg");  // missing parents are made too
  auto base = kivo_test::MakeHudson(dir);
  ASSERT_EQ(base->CreateArea(100, 100), 0);
  // The whole listing is compared, so an additional file left behind by the creation would fail
  // too.
  EXPECT_EQ(kivo_test::ListDir(dir),
            (std::vector<std::string>{"msghdr.bbs", "msgidx.bbs", "msginfo.bbs", "msgtoidx.bbs",
                                      "msgtxt.bbs"}));
  // A new msginfo.bbs has 1 in its first byte and zeros in the other 405; the four remaining files
  // start empty.
  std::vector<uint8_t> want(406, 0);
  want[0] = 1;
  EXPECT_EQ(kivo_test::ReadBytes(dir + "/msginfo.bbs"), want);
  for (const char* name : {"msghdr.bbs", "msgidx.bbs", "msgtoidx.bbs", "msgtxt.bbs"}) {
    EXPECT_TRUE(kivo_test::ReadBytes(dir + "/" + name).empty()) << name;
  }
}

TEST(HudsonCreate, NeverEmptiesAFileThatIsThere) {
  TempDir tmp;
  kivo_test::WriteRawBase(tmp.path(), {{1, 1, "All", "one\r", 0x40}});
  // The snapshot is taken before the base object exists, so a change made by its setup would also
  // be noticed. Creating over an existing base counts as success and leaves the message in place.
  auto before = kivo_test::Snapshot(tmp.path());
  auto base = kivo_test::MakeHudson(tmp.path());
  EXPECT_EQ(base->CreateArea(100, 100), 0);
  EXPECT_EQ(kivo_test::Snapshot(tmp.path()), before);
}

TEST(HudsonCreate, DirectoryThatCannotBeMadeGivesOne) {
  TempDir tmp;
  // A plain file stands where a parent directory is needed, so making the directory fails whatever
  // rights the user has.
  kivo_test::WriteString(tmp.Sub("file"), "x");
  auto base = kivo_test::MakeHudson(tmp.Sub("file/msg"));
  EXPECT_EQ(base->OpenArea(), msgbase::kHudsonNoCounters);
}

TEST(HudsonOpen, BoardsOutsideOneTo200AreRefusedWithoutTouchingAFile) {
  const struct {
    const char* digits;
    uint16_t want;
  } cases[] = {{"000", msgbase::kHudsonBadBoard}, {"201", msgbase::kHudsonBadBoard},
               {"999", msgbase::kHudsonBadBoard}, {"abc", msgbase::kHudsonBadBoard},
               {"-01", msgbase::kHudsonBadBoard}, {"001", 0},
               {"200", 0}};
  for (const auto& c : cases) {
    TempDir tmp;
    HudsonBase base;
    // The area path is three board digits followed directly by the directory, so "001" and the
    // directory form one string.
    base.SetAreaPath(std::string(c.digits) + tmp.Sub("msg"));
    EXPECT_EQ(base.OpenArea(), c.want) << c.digits;
    // Opening an accepted board creates the base, so the directory appears for 001 and 200. For a
    // refused board it must still be absent.
    EXPECT_EQ(kivo_test::PathExists(tmp.Sub("msg")), c.want == 0) << c.digits;
    base.CloseArea();
  }
}

// Shapes of a broken base, each made from a good one of two messages.
TEST(HudsonOpen, InconsistentFilesGive5000AndStayAsTheyAre) {
  const struct {
    const char* what;
    void (*spoil)(const std::string& dir);
  } cases[] = {
      {"msgidx.bbs missing", [](const std::string& d) { std::filesystem::remove(d + "/msgidx.bbs"); }},
      {"msginfo.bbs missing", [](const std::string& d) { std::filesystem::remove(d + "/msginfo.bbs"); }},
      {"msginfo.bbs short", [](const std::string& d) { std::filesystem::resize_file(d + "/msginfo.bbs", 405); }},
      {"msgidx.bbs one record short", [](const std::string& d) { std::filesystem::resize_file(d + "/msgidx.bbs", 3); }},
      {"msgtoidx.bbs one record long", [](const std::string& d) { std::filesystem::resize_file(d + "/msgtoidx.bbs", 108); }},
  };
  // Two messages mean 6 index bytes and 72 recipient bytes. Cutting to 3 leaves one index record,
  // and growing to 108 makes three recipient records, so neither matches the two headers.
  for (const auto& c : cases) {
    TempDir tmp;
    kivo_test::WriteRawBase(tmp.path(), {{1, 1, "All", "one\r", 0x40}, {2, 1, "Sysop", "two\r", 0x40}});
    c.spoil(tmp.path());
    // The snapshot follows the damage, so it proves that OpenArea neither repairs nor recreates
    // anything.
    auto before = kivo_test::Snapshot(tmp.path());
    auto base = kivo_test::MakeHudson(tmp.path());
    EXPECT_EQ(base->OpenArea(), msgbase::kHudsonInconsistent) << c.what;
    // A damaged base still counts as existing, which lets a caller tell it from a directory with
    // no base.
    EXPECT_TRUE(base->AreaExists()) << c.what;
    EXPECT_EQ(kivo_test::Snapshot(tmp.path()), before) << c.what;
  }
}

// A directory holding only empty files of a base and no msginfo.bbs is what a
// base looks like while another poster creates it: opening completes it.
TEST(HudsonOpen, BaseHalfCreatedByAnotherPosterIsCompleted) {
  TempDir tmp;
  Fill(tmp.Sub("msgidx.bbs"), 0);
  Fill(tmp.Sub("msgtoidx.bbs"), 0);
  auto base = kivo_test::MakeHudson(tmp.path());
  // A missing msginfo.bbs is made good here because the files present are empty. With messages in
  // the other files the same gap gives kHudsonInconsistent.
  ASSERT_EQ(base->OpenArea(), 0);
  // Posting shows that the completed set can really be written to, beyond OpenArea returning 0.
  ASSERT_EQ(kivo_test::PostMessage(*base, {{"hello"}}), 0);
  base->CloseArea();
  EXPECT_TRUE(kivo_test::CheckHudsonBase(tmp.path()).empty());
  EXPECT_EQ(kivo_test::ReadHudsonBase(tmp.path()).messages.size(), 1u);
}

// The directory is the whole rest of the area identifier, also beyond the 50
// characters a directory once had room for.
TEST(HudsonOpen, LongDirectoryIsKeptWhole) {
  TempDir tmp;
  // The two parts add 101 characters to the temporary path, so the area path is well past 50.
  std::string dir = tmp.Sub(std::string(60, 'd') + "/" + std::string(40, 'e'));
  auto base = kivo_test::MakeHudson(dir);
  ASSERT_EQ(base->OpenArea(), 0);
  ASSERT_EQ(kivo_test::PostMessage(*base, {{"deep"}}), 0);
  base->CloseArea();
  EXPECT_EQ(kivo_test::ReadHudsonBase(dir).messages.size(), 1u);
  // A shortened path would show here as a different or second entry beside the 60 letters.
  EXPECT_EQ(kivo_test::ListDir(tmp.path()), (std::vector<std::string>{std::string(60, 'd')}));
}

TEST(HudsonOpen, FilesOfAnyCaseAreFoundAndNoSecondSetIsMade) {
  TempDir tmp;
  kivo_test::WriteRawBase(tmp.path(), {{1, 1, "All", "one\r", 0x40}});
  for (const char* name : {"msginfo.bbs", "msghdr.bbs", "msgtxt.bbs", "msgidx.bbs", "msgtoidx.bbs"}) {
    std::string upper(name);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::filesystem::rename(tmp.Sub(name), tmp.Sub(upper));
  }
  // One name gets mixed case, so a lookup that tries just all-lower and all-upper names would miss
  // it.
  std::filesystem::rename(tmp.Sub("MSGINFO.BBS"), tmp.Sub("MsgInfo.Bbs"));
  auto base = kivo_test::MakeHudson(tmp.path());
  ASSERT_EQ(base->OpenArea(), 0);
  ASSERT_EQ(kivo_test::PostMessage(*base, {{"two"}}), 0);
  base->CloseArea();
  // On a case-sensitive file system a second set would appear as extra names. "MsgInfo.Bbs" comes
  // last because lower-case letters sort after capitals.
  EXPECT_EQ(kivo_test::ListDir(tmp.path()),
            (std::vector<std::string>{"MSGHDR.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGTXT.BBS",
                                      "MsgInfo.Bbs"}));
  EXPECT_TRUE(kivo_test::CheckHudsonBase(tmp.path()).empty());
  // The new message is number 2, so the counters were read from the renamed file and not started
  // afresh.
  EXPECT_EQ(kivo_test::ReadHudsonBase(tmp.path()).info.high_number, 2);
}

}  // namespace
