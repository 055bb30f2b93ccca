// Paths: separators, full paths, and the case-insensitive lookup of existing names.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "tests/support/temp_dir.h"

namespace {

using kivo_test::TempDir;

TEST(PathTextTest, SeparatorsAndCaseRules) {
  EXPECT_EQ(platform::NativePath("C:\\FD\\MAIL\\"), "C:/FD/MAIL/");
  EXPECT_EQ(platform::NativePath("a/b\\c"), "a/b/c");
  EXPECT_EQ(platform::NativePath(""), "");

  const std::pair<const char*, bool> ends[] = {
      {"dir/", true}, {"dir\\", true}, {"dir", false}, {"", false}, {"/", true}};
  for (const auto& [text, expected] : ends) EXPECT_EQ(platform::EndsWithSeparator(text), expected) << text;

  EXPECT_EQ(platform::WithSeparator("dir"), "dir/");
  EXPECT_EQ(platform::WithSeparator("dir\\"), "dir\\");
  EXPECT_EQ(platform::WithSeparator("dir/"), "dir/");
  EXPECT_EQ(platform::WithSeparator(""), "");

  EXPECT_EQ(platform::LowerCaseName("MSGINFO.BBS"), "msginfo.bbs");
  EXPECT_EQ(platform::UpperCaseName("msgh001.bbs"), "MSGH001.BBS");
  // Only ASCII letters change: code page 437 bytes stay as they are.
  EXPECT_EQ(platform::LowerCaseName("\x8E" "A1"), "\x8E" "a1");
}

TEST(PathTextTest, FullPathFoldsDotsAndDoubledSeparators) {
  const std::string cwd = platform::CurrentDirectory();
  ASSERT_FALSE(cwd.empty());
  const std::pair<std::string, std::string> cases[] = {
      {"/var/spool//ftn/./in", "/var/spool/ftn/in"},
      {"\\var\\spool\\..\\log", "/var/log"},
      {"/a/b/../../..", "/"},
      {"/a/b/", "/a/b/"},
      {"/", "/"},
      {"kivo.txt", (cwd == "/" ? "" : cwd) + "/kivo.txt"},
      {"sub\\..\\x.ctl", (cwd == "/" ? "" : cwd) + "/x.ctl"},
      {"", cwd},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(platform::FullPath(in), out) << in;
}

class ResolveCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kivo_test::MakeDir(dir_.Sub("HUDSON"));
    kivo_test::WriteString(dir_.Sub("HUDSON/MSGINFO.BBS"), "info");
  }
  TempDir dir_;
};

TEST_F(ResolveCaseTest, FindsAnExistingFileInAnyCase) {
  const std::string on_disk = dir_.Sub("HUDSON/MSGINFO.BBS");
  for (const char* spelled : {"HUDSON/MSGINFO.BBS", "HUDSON/msginfo.bbs", "HUDSON/MsgInfo.Bbs",
                              "hudson/msginfo.bbs", "Hudson\\MsgInfo.Bbs"}) {
    bool found = false;
    EXPECT_EQ(platform::ResolveCase(dir_.path() + "/" + spelled, &found), on_disk) << spelled;
    EXPECT_TRUE(found) << spelled;
    platform::File f;
    ASSERT_TRUE(f.Open(dir_.path() + "/" + spelled, platform::kOpenReadDenyNone).ok()) << spelled;
    EXPECT_EQ(f.path(), on_disk);
    char buf[4];
    EXPECT_TRUE(f.ReadExact(buf, 4).ok());
    EXPECT_EQ(std::string(buf, 4), "info");
  }
}

TEST_F(ResolveCaseTest, RelativePathsResolveAgainstTheCurrentDirectory) {
  const std::string old = platform::CurrentDirectory();
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  bool found = false;
  EXPECT_EQ(platform::ResolveCase("hudson\\msginfo.bbs", &found), "HUDSON/MSGINFO.BBS");
  EXPECT_TRUE(found);
  EXPECT_EQ(platform::ResolveCase("./Hudson/../hudson/MsgInfo.bbs", &found), "./HUDSON/../HUDSON/MSGINFO.BBS");
  EXPECT_TRUE(found);
  ASSERT_EQ(chdir(old.c_str()), 0);
}

TEST_F(ResolveCaseTest, MissingNamesAreNotInvented) {
  bool found = true;
  // The existing directory is resolved, the missing file is kept as spelled: that is
  // where a new file is created.
  EXPECT_EQ(platform::ResolveCase(dir_.Sub("hudson/MsgHdr.Bbs"), &found), dir_.Sub("HUDSON/MsgHdr.Bbs"));
  EXPECT_FALSE(found);
  found = true;
  EXPECT_EQ(platform::ResolveCase(dir_.Sub("jam/Area/x.jhr"), &found), dir_.Sub("jam/Area/x.jhr"));
  EXPECT_FALSE(found);
  // A file used as a directory is no directory.
  found = true;
  platform::ResolveCase(dir_.Sub("hudson/msginfo.bbs/x"), &found);
  EXPECT_FALSE(found);

  platform::File f;
  EXPECT_EQ(f.Open(dir_.Sub("hudson/msgtxt.bbs"), platform::kOpenReadDenyNone).code(), 2);
  EXPECT_EQ(f.Open(dir_.Sub("squish/msgtxt.bbs"), platform::kOpenReadDenyNone).code(), 3);
  EXPECT_EQ(f.Open(dir_.Sub("hudson/msginfo.bbs/x"), platform::kOpenReadDenyNone).code(), 3);
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(kivo_test::ListDir(dir_.Sub("HUDSON")), std::vector<std::string>{"MSGINFO.BBS"});
}

TEST_F(ResolveCaseTest, ExactNameCostsOneStatAndNoScan) {
  platform::ResetCounters();
  bool found = false;
  platform::ResolveCase(dir_.Sub("HUDSON/MSGINFO.BBS"), &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(platform::Counters().stats, 1u);
  EXPECT_EQ(platform::Counters().directory_scans, 0u);

  // Opening by the exact name for reading: the one stat and the open, nothing
  // else; for writing, the open alone.
  platform::ResetCounters();
  platform::File f;
  ASSERT_TRUE(f.Open(dir_.Sub("HUDSON/MSGINFO.BBS"), platform::kOpenReadDenyNone).ok());
  EXPECT_EQ(platform::Counters().stats, 1u);
  EXPECT_EQ(platform::Counters().directory_scans, 0u);
  EXPECT_EQ(platform::Counters().opens, 1u);
  platform::ResetCounters();
  ASSERT_TRUE(f.Open(dir_.Sub("HUDSON/MSGINFO.BBS"), platform::kOpenReadWriteDenyNone).ok());
  EXPECT_EQ(platform::Counters().stats, 0u);
  EXPECT_EQ(platform::Counters().directory_scans, 0u);
  EXPECT_EQ(platform::Counters().opens, 1u);
  // Spelled in another case, the open for writing misses and the lookup finds it.
  ASSERT_TRUE(f.Open(dir_.Sub("HUDSON/msginfo.bbs"), platform::kOpenReadWriteDenyNone).ok());
  EXPECT_EQ(f.path(), dir_.Sub("HUDSON/MSGINFO.BBS"));
  // A directory opens for neither.
  EXPECT_EQ(f.Open(dir_.Sub("HUDSON"), platform::kOpenReadWriteDenyNone).code(), 5);
  EXPECT_EQ(f.Open(dir_.Sub("hudson"), platform::kOpenReadDenyNone).code(), 5);

  // Another case scans only the directory whose entry missed.
  platform::ResetCounters();
  platform::ResolveCase(dir_.Sub("HUDSON/msginfo.bbs"), &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(platform::Counters().directory_scans, 1u);
}

TEST_F(ResolveCaseTest, NamesEqualIgnoringCaseChooseOneFixedFile) {
  kivo_test::WriteString(dir_.Sub("HUDSON/msginfo.BBS"), "second");
  bool found = false;
  // Neither is spelled "MsgInfo.Bbs": the smallest in byte order is taken, every time.
  EXPECT_EQ(platform::ResolveCase(dir_.Sub("HUDSON/MsgInfo.Bbs"), &found), dir_.Sub("HUDSON/MSGINFO.BBS"));
  EXPECT_TRUE(found);
  // The exact spelling always wins.
  EXPECT_EQ(platform::ResolveCase(dir_.Sub("HUDSON/msginfo.BBS"), &found), dir_.Sub("HUDSON/msginfo.BBS"));
}

}  // namespace
