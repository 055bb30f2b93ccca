// The buffered text reader that feeds the posting tool: lines end at CR, LF and
// ^Z are dropped, lines are cut at 255, and the 2048-byte buffer is invisible.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "msgbase/shared_file.h"
#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

using kivo_test::TempDir;

// Reads a file the way the posting tool does: read a line, and while one was
// delivered, keep it and read the next.
std::vector<std::string> ReadAllLines(const std::string& path) {
  std::vector<std::string> lines;
  std::unique_ptr<TextReader> reader = NewTextReader();
  EXPECT_NE(reader, nullptr);
  if (!reader) return lines;
  EXPECT_TRUE(OpenTextReader(*reader, path));
  std::string line = ReadTextLine(*reader);
  while (TextLineReady(*reader)) {
    lines.push_back(line);
    if (lines.size() > 100000) break;  // a reader that never ends fails here, not by hanging
    line = ReadTextLine(*reader);
  }
  EXPECT_TRUE(CloseTextReader(*reader));
  FreeTextReader(reader);
  EXPECT_EQ(reader, nullptr);
  return lines;
}

std::vector<std::string> Repeat(const std::string& s, int n) { return std::vector<std::string>(n, s); }

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(TextReader, LinesAsThePostingToolSeesThem) {
  const std::string x255(255, 'x');
  const std::string y255(255, 'y');
  const std::string q255(255, 'q');
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"no final CR", "a\r\nb", {"a", "b"}},
      {"two empty lines", "\r\n\r\n", {"", ""}},
      {"^Z at the end", "abc\r\n\x1a", {"abc"}},
      {"^Z inside does not end the file", "a\x1a" "b\r\nc", {"ab", "c"}},
      {"LF anywhere is dropped", "\n\nab\n\rc\nd", {"ab", "cd"}},
      {"bare CRs", "a\r\rb\r", {"a", "", "b"}},
      {"300 x", std::string(300, 'x'), {x255, std::string(45, 'x')}},
      {"255 x then CR gives an extra empty line", x255 + "\r", {x255, ""}},
      {"255 x then CR LF then more", x255 + "\r\nz\r\n", {x255, "", "z"}},
      {"empty file", "", {}},
      {"only ^Z and LF", "\x1a\n\x1a", {}},
      {"NUL inside is a character", std::string("a\0b\r\n\0", 6), {std::string("a\0b", 3), std::string(1, '\0')}},
      {"NUL as the last byte", std::string("ab\0", 3), {std::string("ab\0", 3)}},
      {"high bytes", "\xff\xfe\x8d\r", {"\xff\xfe\x8d"}},
      // 2047 bytes, then the CR as the buffer's last byte and the LF as the next one's first.
      {"CR LF across the buffer boundary", std::string(2047, 'y') + "\r\nz",
       Join(Repeat(y255, 8), {std::string(7, 'y'), "z"})},
      // The CR is the first byte of the second buffer.
      {"CR first in the second buffer", std::string(2048, 'q') + "\r",
       Join(Repeat(q255, 8), {std::string(8, 'q')})},
      // The file ends exactly at the buffer's end.
      {"file of exactly 2048 bytes", std::string(2046, 'y') + "\r\n",
       Join(Repeat(y255, 8), {std::string(6, 'y')})},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Sub("text.txt");
    kivo_test::WriteString(path, c.content);
    EXPECT_EQ(ReadAllLines(path), c.lines) << c.name;
  }
}

TEST(TextReader, ManyBuffersLoseNothing) {
  TempDir dir;
  std::string content;
  std::vector<std::string> want;
  for (int i = 0; i < 3000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(i % 97, '.');
    want.push_back(line);
    content += line + (i % 3 == 0 ? "\r" : "\r\n");
  }
  kivo_test::WriteString(dir.Sub("big.txt"), content);
  EXPECT_EQ(ReadAllLines(dir.Sub("big.txt")), want);
}

TEST(TextReader, AShortFileIsOneReadAndTheEndIsNotAskedAgain) {
  TempDir dir;
  kivo_test::WriteString(dir.Sub("short.txt"), "one\r\ntwo\r\n");
  kivo_test::WriteString(dir.Sub("full.txt"), std::string(2046, 'y') + "\r\n");
  platform::ResetCounters();
  EXPECT_EQ(ReadAllLines(dir.Sub("short.txt")), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(platform::Counters().reads, 1u);
  // A full buffer needs one more read to find the end.
  platform::ResetCounters();
  EXPECT_EQ(ReadAllLines(dir.Sub("full.txt")).size(), 9u);
  EXPECT_EQ(platform::Counters().reads, 2u);
}

TEST(TextReader, MissingFileDoesNotOpen) {
  TempDir dir;
  std::unique_ptr<TextReader> reader = NewTextReader();
  ASSERT_NE(reader, nullptr);
  const Status opened = OpenTextReader(*reader, dir.Sub("none.txt"));
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.code(), 2);
  EXPECT_EQ(ReadTextLine(*reader), "");
  EXPECT_FALSE(TextLineReady(*reader));
  FreeTextReader(reader);
  EXPECT_FALSE(kivo_test::PathExists(dir.Sub("none.txt")));
}

TEST(TextReader, FindsTheFileInAnotherCase) {
  TempDir dir;
  kivo_test::WriteString(dir.Sub("KIVO.TXT"), "report\r\n");
  EXPECT_EQ(ReadAllLines(dir.Sub("kivo.txt")), std::vector<std::string>{"report"});
}

}  // namespace
}  // namespace msgbase
