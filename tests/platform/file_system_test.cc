// Directory search, existence tests, delete, rename that never replaces, make
// directory and unique temporary names, on real files.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::TempDir;

// Keeps the order of the entries, so comparing the result with a list also checks how FindFiles
// sorts.
std::vector<std::string> Names(const std::vector<platform::DirEntry>& entries) {
  std::vector<std::string> names;
  for (const platform::DirEntry& e : entries) names.push_back(e.name);
  return names;
}

// Fills a directory with names in mixed case and one entry for each kind the attribute mask tells
// apart. The tests below expect exact lists and counts, so a file added here changes their
// results.
class FindFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kivo_test::WriteString(dir_.Sub("b.txt"), "bb");
    kivo_test::WriteString(dir_.Sub("A.TXT"), "a");
    kivo_test::WriteString(dir_.Sub("c.Txt"), "ccc");
    kivo_test::WriteString(dir_.Sub("README"), "r");
    kivo_test::WriteString(dir_.Sub(".hidden.txt"), "h");
    kivo_test::WriteString(dir_.Sub("locked.txt"), "l");
    chmod(dir_.Sub("locked.txt").c_str(), 0444);
    kivo_test::MakeDir(dir_.Sub("SUB.TXT"));
    mkfifo(dir_.Sub("pipe.txt").c_str(), 0644);
    // The target does not exist. FindFiles leaves this link out even with mask 0xFF, while
    // ListNames reports it.
    symlink("nowhere", dir_.Sub("broken.txt").c_str());
  }
  std::vector<platform::DirEntry> Find(const std::string& pattern, uint8_t mask) {
    std::vector<platform::DirEntry> out;
    platform::IoStatus s = platform::FindFiles(dir_.path(), pattern, mask, &out);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(s.ok()) << s.code();
    return out;
  }
  TempDir dir_;
};

TEST_F(FindFilesTest, PatternsMatchTheWholeNameIgnoringCase) {
  // Without the hidden, system and directory bits, .hidden.txt, pipe.txt and SUB.TXT stay out of
  // the results.
  const uint8_t plain = platform::kAttrReadOnly | platform::kAttrArchive;
  using V = std::vector<std::string>;
  // The expected order ignores case: locked.txt comes before README, although uppercase letters
  // sort first in ASCII.
  const std::pair<const char*, V> cases[] = {
      {"*.txt", V{"A.TXT", "b.txt", "c.Txt", "locked.txt"}},
      {"*.TXT", V{"A.TXT", "b.txt", "c.Txt", "locked.txt"}},
      {"?.txt", V{"A.TXT", "b.txt", "c.Txt"}},
      {"*.*", V{"A.TXT", "b.txt", "c.Txt", "locked.txt", "README"}},  // also names without a dot
      {"*", V{"A.TXT", "b.txt", "c.Txt", "locked.txt", "README"}},
      {"readme", V{"README"}},
      {"*e*", V{"locked.txt", "README"}},
      {"b.tx", V{}},
      {"*.t?t", V{"A.TXT", "b.txt", "c.Txt", "locked.txt"}},
  };
  for (const auto& [pattern, expected] : cases) EXPECT_EQ(Names(Find(pattern, plain)), expected) << pattern;
}

TEST_F(FindFilesTest, AttributeMaskAndEntryDetails) {
  using V = std::vector<std::string>;
  // A mask adds kinds of entry and does not filter down to them: asking for hidden files still
  // lists the ordinary ones and the read-only locked.txt.
  EXPECT_EQ(Names(Find("*.txt", platform::kAttrHidden)),
            (V{".hidden.txt", "A.TXT", "b.txt", "c.Txt", "locked.txt"}));
  EXPECT_EQ(Names(Find("*.txt", platform::kAttrDirectory)), (V{"A.TXT", "b.txt", "c.Txt", "locked.txt", "SUB.TXT"}));
  EXPECT_EQ(Names(Find("*.txt", platform::kAttrSystem)), (V{"A.TXT", "b.txt", "c.Txt", "locked.txt", "pipe.txt"}));

  std::vector<platform::DirEntry> all = Find("*", 0xFF);
  // ASSERT, since the checks below index into this list by position.
  ASSERT_EQ(Names(all), (V{".hidden.txt", "A.TXT", "b.txt", "c.Txt", "locked.txt", "pipe.txt", "README", "SUB.TXT"}));
  EXPECT_EQ(all[0].attributes, platform::kAttrHidden);
  EXPECT_EQ(all[1].attributes, platform::kAttrArchive);
  EXPECT_EQ(all[4].attributes, platform::kAttrReadOnly);
  EXPECT_EQ(all[5].attributes, platform::kAttrSystem);
  EXPECT_EQ(all[7].attributes, platform::kAttrDirectory);
  EXPECT_EQ(all[3].size, 3u);
  // The packed time is today's local date.
  struct stat st;
  // The expected time comes from the file's own mtime, not from the clock, so a run across
  // midnight still passes.
  ASSERT_EQ(stat(dir_.Sub("c.Txt").c_str(), &st), 0);
  struct tm tm;
  localtime_r(&st.st_mtime, &tm);
  // The high half holds the date: years since 1980 from bit 9, month from bit 5, day below.
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections. For 15 March 2024 this is
  // 44 << 9 | 3 << 5 | 15 = 22639.
  EXPECT_EQ(all[3].packed_time >> 16,
            static_cast<uint32_t>((tm.tm_year + 1900 - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday));
  // The low half holds the time in steps of two seconds, so an odd second is rounded down:
  // 13:45:31 gives 13 << 11 | 45 << 5 | 15 = 28079.
  EXPECT_EQ(all[3].packed_time & 0xFFFF, static_cast<uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2));
}

TEST_F(FindFilesTest, DirectoryInAnyCaseAndMissingDirectory) {
  kivo_test::MakeDir(dir_.Sub("Spool"));
  kivo_test::WriteString(dir_.Sub("Spool/KIVO.TXT"), "x");
  std::vector<platform::DirEntry> out;
  // Mask 0 still finds ordinary files, and the trailing backslash is accepted as a separator.
  ASSERT_TRUE(platform::FindFiles(dir_.Sub("SPOOL\\"), "kivo.txt", 0, &out).ok());
  EXPECT_EQ(Names(out), std::vector<std::string>{"KIVO.TXT"});

  // A leftover entry, so that the empty list below proves a failed search clears its output.
  out.push_back(platform::DirEntry());
  EXPECT_EQ(platform::FindFiles(dir_.Sub("missing"), "*.*", 0, &out).code(), 3);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(platform::FindFiles(dir_.Sub("README"), "*.*", 0, &out).code(), 3);
}

TEST_F(FindFilesTest, ListNamesReadsEveryNameOnce) {
  // The counters run on across calls, so they are reset to measure this one listing.
  platform::ResetCounters();
  std::vector<std::string> names;
  std::vector<bool> is_dir;
  ASSERT_TRUE(platform::ListNames(dir_.path(), &names, &is_dir).ok());
  EXPECT_EQ(platform::Counters().directory_scans, 1u);
  EXPECT_LE(platform::Counters().stats, 1u);  // no stat per entry
  // Six regular files, a directory, a FIFO and the link make nine, so "." and ".." are not
  // reported.
  ASSERT_EQ(names.size(), 9u);  // the broken link is listed too
  ASSERT_EQ(is_dir.size(), names.size());
  // Looks entries up by name, so no particular order is required of ListNames.
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "SUB.TXT") {
      EXPECT_TRUE(is_dir[i]);
    }
    if (names[i] == "b.txt") {
      EXPECT_FALSE(is_dir[i]);
    }
  }
  // names still holds the nine entries from above; the failed call has to empty it.
  EXPECT_EQ(platform::ListNames(dir_.Sub("nope"), &names).code(), 3);
  EXPECT_TRUE(names.empty());
}

TEST(FileSystemTest, ExistenceStatAndDelete) {
  TempDir dir;
  kivo_test::MakeDir(dir.Sub("FD"));
  kivo_test::WriteString(dir.Sub("FD/LASTCALL.FD"), "12345");
  EXPECT_TRUE(platform::DirectoryExists(dir.Sub("fd")));
  EXPECT_TRUE(platform::DirectoryExists(dir.Sub("Fd\\")));
  EXPECT_FALSE(platform::DirectoryExists(dir.Sub("FD/LASTCALL.FD")));
  EXPECT_FALSE(platform::DirectoryExists(dir.Sub("nothere")));

  platform::DirEntry e;
  ASSERT_TRUE(platform::StatPath(dir.Sub("fd/lastcall.fd"), &e).ok());
  // The name comes back as stored on disk, not as it was asked for.
  EXPECT_EQ(e.name, "LASTCALL.FD");
  EXPECT_EQ(e.size, 5u);
  EXPECT_EQ(e.attributes, platform::kAttrArchive);
  ASSERT_TRUE(platform::StatPath(dir.Sub("fd"), &e).ok());
  EXPECT_EQ(e.attributes, platform::kAttrDirectory);
  // Code 2 means the directory is there but the file is not; code 3 means the directory itself is
  // missing.
  EXPECT_EQ(platform::StatPath(dir.Sub("fd/setup.fd"), &e).code(), 2);
  EXPECT_EQ(platform::StatPath(dir.Sub("x/setup.fd"), &e).code(), 3);

  EXPECT_EQ(platform::DeleteFile(dir.Sub("fd/setup.fd")).code(), 2);
  EXPECT_EQ(platform::DeleteFile(dir.Sub("x/setup.fd")).code(), 3);
  EXPECT_EQ(platform::DeleteFile(dir.Sub("fd")).code(), 5);
  ASSERT_TRUE(platform::DeleteFile(dir.Sub("Fd\\LastCall.Fd")).ok());
  EXPECT_FALSE(kivo_test::PathExists(dir.Sub("FD/LASTCALL.FD")));
}

TEST(FileSystemTest, RenameNeverReplacesAnExistingFile) {
  TempDir dir;
  kivo_test::WriteString(dir.Sub("TMPFILE1"), "new message");
  kivo_test::WriteString(dir.Sub("2.msg"), "old message");
  // Linux would let 2.MSG exist beside 2.msg, so the refusal has to come from a lookup that
  // ignores case.
  for (const char* target : {"2.msg", "2.MSG", "2.Msg"}) {
    EXPECT_EQ(platform::RenameNoReplace(dir.Sub("tmpfile1"), dir.Sub(target)).code(), 5) << target;
    EXPECT_EQ(kivo_test::ReadString(dir.Sub("TMPFILE1")), "new message");
    EXPECT_EQ(kivo_test::ReadString(dir.Sub("2.msg")), "old message");
  }
  EXPECT_EQ(kivo_test::ListDir(dir.path()), (std::vector<std::string>{"2.msg", "TMPFILE1"}));

  ASSERT_TRUE(platform::RenameNoReplace(dir.Sub("TMPFILE1"), dir.Sub("3.msg")).ok());
  EXPECT_EQ(kivo_test::ReadString(dir.Sub("3.msg")), "new message");
  EXPECT_EQ(platform::RenameNoReplace(dir.Sub("TMPFILE1"), dir.Sub("4.msg")).code(), 2);
  EXPECT_EQ(platform::RenameNoReplace(dir.Sub("3.msg"), dir.Sub("nodir/4.msg")).code(), 3);
  // The exact same name counts as an existing target and is refused, unlike the change of case
  // below.
  EXPECT_EQ(platform::RenameNoReplace(dir.Sub("3.msg"), dir.Sub("3.msg")).code(), 5);

  // Only the case of a file's own name changes: that is done.
  ASSERT_TRUE(platform::RenameNoReplace(dir.Sub("3.msg"), dir.Sub("3.MSG")).ok());
  EXPECT_EQ(kivo_test::ListDir(dir.path()), (std::vector<std::string>{"2.msg", "3.MSG"}));
  EXPECT_EQ(kivo_test::ReadString(dir.Sub("3.MSG")), "new message");
}

TEST(FileSystemTest, MakeDirectory) {
  TempDir dir;
  ASSERT_TRUE(platform::MakeDirectory(dir.Sub("AREA1")).ok());
  EXPECT_TRUE(platform::DirectoryExists(dir.Sub("AREA1")));
  EXPECT_EQ(platform::MakeDirectory(dir.Sub("area1")).code(), 5);
  // The parent must already exist: missing levels are not created along the way.
  EXPECT_EQ(platform::MakeDirectory(dir.Sub("a/b")).code(), 3);
  ASSERT_TRUE(platform::MakeDirectory(dir.Sub("area1\\SUB")).ok());
  EXPECT_TRUE(kivo_test::PathExists(dir.Sub("AREA1/SUB")));
}

TEST(FileSystemTest, UniqueTempNamesAreFreshAndLeaveNothingBehind) {
  TempDir dir;
  kivo_test::MakeDir(dir.Sub("NETMAIL"));
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string path;
    ASSERT_TRUE(platform::UniqueTempName(dir.Sub("netmail"), &path).ok());
    // rfind with position 0 tests for a prefix. The path must carry the directory's spelling on
    // disk, NETMAIL, not the netmail passed in.
    ASSERT_EQ(path.rfind(dir.Sub("NETMAIL/"), 0), 0u) << path;
    std::string name = path.substr(dir.Sub("NETMAIL/").size());
    ASSERT_EQ(name.size(), 8u) << name;
    for (char c : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << name;
    EXPECT_TRUE(seen.insert(name).second) << name;
    platform::File f;
    // Creating the file also keeps the name occupied for the following rounds.
    EXPECT_TRUE(f.CreateExclusive(path).ok());  // the name is free to take
  }
  // One file per round and nothing more: UniqueTempName leaves no file of its own behind.
  EXPECT_EQ(kivo_test::ListDir(dir.Sub("NETMAIL")).size(), 20u);
  std::string path = "x";
  EXPECT_EQ(platform::UniqueTempName(dir.Sub("nodir"), &path).code(), 3);
  EXPECT_TRUE(path.empty());
}

TEST(FileSystemTest, CurrentDirectoryAndSelfPath) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(platform::CurrentDirectory(), cwd);
  const std::string self = platform::SelfExecutablePath();
  ASSERT_FALSE(self.empty());
  EXPECT_EQ(self[0], '/');
  // Ties the test to its executable's name: building it under another name makes this fail.
  EXPECT_EQ(self.substr(self.rfind('/') + 1), "test_platform");
}

}  // namespace
