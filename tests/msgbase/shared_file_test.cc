// The whole-file helpers, the checked operations and the file finder on real
// files in a temporary directory.
#include "msgbase/shared_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

using kivo_test::PathExists;
using kivo_test::ReadBytes;
using kivo_test::TempDir;
using kivo_test::WriteBytes;
using kivo_test::WriteString;

// Counts the pauses of the retry loops; no real waiting.
class CountingSleep {
 public:
  // The hook keeps a pointer to this object, so the object has to stay in place while file
  // operations may pause.
  CountingSleep() {
    platform::SetSleepForTesting([this](unsigned ms) {
      ++count;
      last_ms = ms;
    });
  }
  // Puts an empty hook back, so that no later pause writes into a counter that is gone.
  ~CountingSleep() { platform::SetSleepForTesting({}); }
  int count = 0;
  unsigned last_ms = 0;
};

TEST(ExtendFile, AppendsZeroBlocksOf8000ThenTheRest) {
  // The expected number of writes is the missing length divided by 8000, rounded up: from 0 to
  // 16001 it is 8000 + 8000 + 1, so 3. A file already long enough gets none.
  struct Case {
    int64_t initial;  // -1: no file
    uint64_t new_size;
    uint64_t writes;
    uint64_t final_size;
  } cases[] = {
      {100, 20000, 3, 20000},  // 8000 + 8000 + 3900
      {0, 16000, 2, 16000},    // 8000 + 8000
      {0, 16001, 3, 16001},
      {0, 5, 1, 5},
      {-1, 8000, 1, 8000},     // a missing file is created
      {20000, 20000, 0, 20000},
      {30000, 20000, 0, 30000},  // never shortened
  };
  for (const Case& c : cases) {
    // A new directory for each row, so the row without a file does not find the one left by the
    // row before.
    TempDir dir;
    const std::string path = dir.Sub("msgtxt.bbs");
    if (c.initial >= 0) WriteBytes(path, std::vector<uint8_t>(static_cast<size_t>(c.initial), 'a'));
    // Reset after the file is set up, so that only the writes of ExtendFile are counted.
    platform::ResetCounters();
    ASSERT_EQ(ExtendFile(path, c.new_size).code(), 0) << c.initial << " -> " << c.new_size;
    EXPECT_EQ(platform::Counters().writes, c.writes) << c.initial << " -> " << c.new_size;
    // A missing file counts as length 0, so -1 -> 8000 must write all 8000 bytes.
    const uint64_t before = c.initial < 0 ? 0 : static_cast<uint64_t>(c.initial);
    EXPECT_EQ(platform::Counters().bytes_written, c.final_size - before);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), c.final_size);
    // The old bytes must still be 'a' and the added ones 0. The loop stops at the first wrong
    // byte, or one bad row would report thousands of failures.
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != (i < before ? 'a' : 0)) {
        ADD_FAILURE() << "byte " << i << " after " << c.initial << " -> " << c.new_size;
        break;
      }
    }
  }
}

TEST(ExtendFile, MissingDirectoryFailsWithoutCreatingAnything) {
  TempDir dir;
  // Code 3 stands for a missing directory. The file is created when needed, its directory is not.
  EXPECT_EQ(ExtendFile(dir.Sub("none/msgtxt.bbs"), 100).code(), 3);
  EXPECT_FALSE(PathExists(dir.Sub("none")));
}

TEST(RecordAt, ReadNeverCreatesWriteCreates) {
  TempDir dir;
  const std::string path = dir.Sub("lastread.bbs");
  uint8_t buffer[4] = {9, 9, 9, 9};
  EXPECT_EQ(ReadRecordAt(path, buffer, 4, 0).code(), kErrRecordFileMissing);
  EXPECT_FALSE(PathExists(path));

  const uint8_t abc[] = {'a', 'b', 'c'};
  // The offset counts bytes. Writing 3 bytes at 5 into a new file makes it 8 long, and the gap
  // before them reads as zeros.
  EXPECT_EQ(WriteRecordAt(path, abc, 3, 5).code(), 0);
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{0, 0, 0, 0, 0, 'a', 'b', 'c'}));

  EXPECT_EQ(WriteRecordAt(path, abc, 2, 1).code(), 0);  // overwrites in place, keeps the rest
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{0, 'a', 'b', 0, 0, 'a', 'b', 'c'}));

  EXPECT_EQ(ReadRecordAt(path, buffer, 4, 4).code(), 0);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{0, 'a', 'b', 'c'}));
  EXPECT_EQ(ReadRecordAt(path, buffer, 4, 6).code(), 100);  // only 2 bytes there

  // Size 0 writes nothing but still creates the file.
  EXPECT_EQ(WriteRecordAt(dir.Sub("empty.bbs"), abc, 0, 0).code(), 0);
  EXPECT_EQ(ReadBytes(dir.Sub("empty.bbs")).size(), 0u);

  // The name is found in another case.
  EXPECT_EQ(ReadRecordAt(dir.Sub("LASTREAD.BBS"), buffer, 2, 1).code(), 0);
  EXPECT_EQ(buffer[0], 'a');
}

TEST(RecordAt, FailuresLeaveFilesAlone) {
  TempDir dir;
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(WriteRecordAt(dir.Sub("none/x.bbs"), abc, 3, 0).code(), 3);
  EXPECT_FALSE(PathExists(dir.Sub("none")));
  kivo_test::MakeDir(dir.Sub("adir"));
  // A directory under the name refuses the write with 5, while the read below treats it like a
  // missing file.
  EXPECT_EQ(WriteRecordAt(dir.Sub("adir"), abc, 3, 0).code(), 5);
  uint8_t buffer[3];
  EXPECT_EQ(ReadRecordAt(dir.Sub("adir"), buffer, 3, 0).code(), kErrRecordFileMissing);
}

TEST(WholeFile, ExistsSizeAndErase) {
  TempDir dir;
  WriteString(dir.Sub("DATA.BIN"), std::string(123, 'd'));
  WriteString(dir.Sub(".hidden"), "h");
  kivo_test::MakeDir(dir.Sub("sub"));

  EXPECT_TRUE(FileExists(dir.Sub("DATA.BIN")));
  EXPECT_TRUE(FileExists(dir.Sub("data.bin")));
  EXPECT_TRUE(FileExists(dir.Sub(".hidden")));
  // A pattern is accepted as well as a name and also ignores case, so "*.bin" matches DATA.BIN.
  EXPECT_TRUE(FileExists(dir.Sub("*.bin")));
  EXPECT_FALSE(FileExists(dir.Sub("*.txt")));
  EXPECT_FALSE(FileExists(dir.Sub("sub")));
  EXPECT_FALSE(FileExists(dir.Sub("missing")));
  EXPECT_FALSE(FileExists(""));

  EXPECT_EQ(FileSizeByName(dir.Sub("Data.Bin")), 123);
  // -1 tells a missing file from an empty one, whose size is 0. A missing directory gives the same
  // answer.
  EXPECT_EQ(FileSizeByName(dir.Sub("missing")), -1);
  EXPECT_EQ(FileSizeByName(dir.Sub("none/missing")), -1);
  EXPECT_GE(FileSizeByName(dir.Sub("sub")), 0);  // a directory entry has a size too

  EXPECT_TRUE(EraseFile(dir.Sub("data.bin")));
  EXPECT_FALSE(PathExists(dir.Sub("DATA.BIN")));
  EXPECT_FALSE(EraseFile(dir.Sub("data.bin")));
}

TEST(WholeFile, MakePathCreatesEveryLevel) {
  TempDir dir;
  EXPECT_TRUE(MakePath(dir.Sub("a/b/c")));
  EXPECT_TRUE(platform::DirectoryExists(dir.Sub("a/b/c")));
  EXPECT_TRUE(MakePath(dir.Sub("a/b/c/")));  // already there
  // Backslashes separate levels just like slashes, and one at the end adds no level.
  EXPECT_TRUE(MakePath(dir.Sub("x\\y\\z\\")));
  EXPECT_TRUE(platform::DirectoryExists(dir.Sub("x/y/z")));
  EXPECT_TRUE(MakePath(dir.Sub("A/B/d")));  // existing levels found in another case
  EXPECT_TRUE(platform::DirectoryExists(dir.Sub("a/b/d")));
  // Only d was new in A/B/d. A second tree beside a/b would mean the existing levels were not
  // matched.
  EXPECT_FALSE(PathExists(dir.Sub("A")));

  WriteString(dir.Sub("file"), "f");
  // A plain file in the middle of the path cannot become a level, so the call fails.
  EXPECT_FALSE(MakePath(dir.Sub("file/sub")));
}

TEST(WholeFile, UniqueTempNameLeavesNoFile) {
  TempDir dir;
  // The directory may come with or without its final slash; the name must hold exactly one slash
  // between the two parts.
  for (const std::string& d : {dir.path(), dir.path() + "/"}) {
    const std::string name = UniqueTempName(d);
    ASSERT_FALSE(name.empty());
    ASSERT_EQ(name.rfind(dir.path() + "/", 0), 0u) << name;
    const std::string base = name.substr(dir.path().size() + 1);
    EXPECT_EQ(base.size(), 8u) << base;
    for (char c : base) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << base;
    EXPECT_FALSE(PathExists(name));
  }
  // The name is only worked out and not reserved by a file, so the caller has to create it.
  EXPECT_TRUE(kivo_test::ListDir(dir.path()).empty());
  EXPECT_EQ(UniqueTempName(dir.Sub("none")), "");
}

TEST(CheckedFile, RecordsSizesPositionsAndErrors) {
  TempDir dir;
  // Ten bytes are two records of 4 and a rest of 2, which lets the checks below tell whole records
  // from bytes.
  WriteString(dir.Sub("rec.dat"), "0123456789");
  SharedFile f;
  ASSERT_TRUE(AssignChecked(f, dir.Sub("rec.dat")));
  // The record size given here is the unit of every size, position and count used on f until it is
  // closed.
  const Status opened = ResetRetry(f, 4, kModeReadWriteDenyNone);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(IsOpen(f));
  EXPECT_EQ(opened.code(), 0);

  uint64_t records = 0;
  ASSERT_TRUE(FileSizeChecked(f, &records));
  EXPECT_EQ(records, 2u);  // whole records of 4

  char buffer[12] = {};
  size_t got = 99;
  // Asks for 3 records, 12 bytes, with 10 there. With a count to fill, the call succeeds and
  // reports 2.
  ASSERT_TRUE(ReadBlockRetry(f, buffer, 3, &got));  // a short read counts whole records
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(std::string(buffer, 8), "01234567");

  ASSERT_TRUE(SeekChecked(f, 1));
  // From record 1, byte 4, two records need 8 bytes and only 6 are left.
  EXPECT_EQ(ReadBlockRetry(f, buffer, 2).code(), 100);  // without a count, too few is 100

  // Seeks again because the read that fell short may have moved the position.
  ASSERT_TRUE(SeekChecked(f, 1));
  ASSERT_TRUE(WriteBlockRetry(f, "ABCD", 1));
  ASSERT_TRUE(FilePosChecked(f, &records));
  EXPECT_EQ(records, 2u);
  // Cuts at the current position, record 2 or byte 8, so the rest "89" goes and "0123ABCD"
  // remains.
  ASSERT_TRUE(TruncateChecked(f));
  ASSERT_TRUE(CloseChecked(f));
  EXPECT_FALSE(IsOpen(f));
  EXPECT_EQ(kivo_test::ReadString(dir.Sub("rec.dat")), "0123ABCD");

  // Missing: 2 at once, no retries.
  CountingSleep sleeps;
  (void)AssignChecked(f, dir.Sub("missing.dat"));
  // Code 2 is a missing file in a directory that exists; the next open gets 3 because the
  // directory is missing too.
  EXPECT_EQ(ResetRetry(f, 1, kModeReadDenyNone).code(), 2);
  (void)AssignChecked(f, dir.Sub("none/missing.dat"));
  EXPECT_EQ(ResetRetry(f, 1, kModeReadDenyNone).code(), 3);
  // A 5 that is no other program's hold (a directory opened to write) is not retried.
  kivo_test::MakeDir(dir.Sub("adir"));
  (void)AssignChecked(f, dir.Sub("adir"));
  EXPECT_EQ(ResetRetry(f, 1, kModeReadWriteDenyNone).code(), 5);
  // Covers all three failed opens above: none of them may have paused.
  EXPECT_EQ(sleeps.count, 0);
}

TEST(CheckedFile, CreateNewKeepsAnExistingFileRewriteEmptiesIt) {
  TempDir dir;
  WriteString(dir.Sub("MSGINFO.BBS"), "keep");
  SharedFile f;
  (void)AssignChecked(f, dir.Sub("msginfo.bbs"));
  // The existing name differs only in case and still counts as taken. The listing below shows that
  // no second file appeared beside it.
  EXPECT_EQ(CreateNewChecked(f, 1).code(), 5);
  EXPECT_EQ(kivo_test::ReadString(dir.Sub("MSGINFO.BBS")), "keep");
  EXPECT_EQ(kivo_test::ListDir(dir.path()), std::vector<std::string>{"MSGINFO.BBS"});

  (void)AssignChecked(f, dir.Sub("new.bbs"));
  ASSERT_TRUE(CreateNewChecked(f, 1));
  ASSERT_TRUE(WriteBlockRetry(f, "xy", 2));
  ASSERT_TRUE(CloseChecked(f));
  EXPECT_EQ(kivo_test::ReadString(dir.Sub("new.bbs")), "xy");

  (void)AssignChecked(f, dir.Sub("MsgInfo.Bbs"));
  // Rewriting finds the file in another case as well, empties it and keeps the spelling it has on
  // disk.
  ASSERT_TRUE(RewriteChecked(f, 1));
  ASSERT_TRUE(CloseChecked(f));
  EXPECT_EQ(kivo_test::ListDir(dir.path()), (std::vector<std::string>{"MSGINFO.BBS", "new.bbs"}));
  EXPECT_EQ(kivo_test::ReadString(dir.Sub("MSGINFO.BBS")), "");
}

TEST(FileFinder, SortedIgnoringCaseFilesOnly) {
  TempDir dir;
  // The names cover both cases, another extension, a hidden file and a name without a dot. The
  // directory e.txt matches the pattern too, but must not be found.
  for (const char* name : {"b.txt", "A.TXT", "c.Txt", "d.doc", ".hidden.txt", "txt"}) {
    WriteString(dir.Sub(name), name);
  }
  kivo_test::MakeDir(dir.Sub("e.txt"));

  std::unique_ptr<FileFinder> finder = NewFileFinder();
  ASSERT_NE(finder, nullptr);
  EXPECT_FALSE(FileFound(*finder));  // status 1 until a search ran

  // No directory sub exists here, so "sub/.." has to drop out of the path before the search. The
  // found paths come back without it.
  FindFirstFile(dir.Sub("sub/../*.TXT"), *finder);
  std::vector<std::string> found;
  while (FileFound(*finder)) {
    found.push_back(FoundPath(*finder));
    FindNextFile(*finder);
  }
  EXPECT_EQ(found, (std::vector<std::string>{dir.Sub("A.TXT"), dir.Sub("b.txt"), dir.Sub("c.Txt")}));
  EXPECT_EQ(FoundPath(*finder), dir.path() + "/");  // nothing found: the directory part alone

  FindFirstFile(dir.Sub("*.*"), *finder);
  found.clear();
  for (; FileFound(*finder); FindNextFile(*finder)) found.push_back(FoundPath(*finder));
  // As in DOS, "*.*" also matches a name without a dot, so "txt" is among the five.
  EXPECT_EQ(found.size(), 5u);  // the five plain files, not the directory or the hidden one

  // A name without wildcards works as a search with one result: the next step ends it.
  FindFirstFile(dir.Sub("b.txt"), *finder);
  ASSERT_TRUE(FileFound(*finder));
  EXPECT_EQ(FoundPath(*finder), dir.Sub("b.txt"));
  FindNextFile(*finder);
  EXPECT_FALSE(FileFound(*finder));

  FindFirstFile(dir.Sub("*.zip"), *finder);
  EXPECT_FALSE(FileFound(*finder));
  FindFirstFile(dir.Sub("none/*.txt"), *finder);  // a directory part that is missing
  EXPECT_FALSE(FileFound(*finder));
  EXPECT_EQ(FoundPath(*finder), dir.Sub("none/"));
  FindFirstFile(dir.Sub("e.txt"), *finder);  // a directory is never found
  EXPECT_FALSE(FileFound(*finder));
  // Takes the pointer itself and leaves it null, so a freed finder cannot be used again by
  // mistake.
  FreeFileFinder(finder);
  EXPECT_EQ(finder, nullptr);
}

}  // namespace
}  // namespace msgbase
