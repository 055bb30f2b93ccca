// binkd's configuration as binkd reads it: words, quotes, escapes, variables,
// comments, include, and the keywords kivobinkd takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binkd/binkd_config.h"
#include "binkd/config_words.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks two levels: ConfigWords splits single lines, and ReadBinkdConfigText and ReadBinkdConfig
// fill a BinkdConfig from text and from a file. This lookup is handed to each of them as the
// source of variables: it knows FTN alone and returns false for other names, so the results do not
// depend on the machine. Included files are real ones in a TempDir.
bool TestEnvironment(std::string_view name, std::string* value) {
  if (name != "FTN") return false;
  *value = "/var/spool/ftn";
  return true;
}

TEST(ConfigWordsTest, QuotesAndEscapesAsBinkdReadsThem) {
  // Each value was given to binkd 1.1a as "sysname VALUE" and read back with binkd -d.
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Raw strings hand the backslashes over untouched; the log line at the end is an ordinary
  // literal, so its tabs and carriage return are real. A hex escape ends at the first character
  // that is no hex digit: \x4g gives byte 4, then g. A lone % drops what follows it, so a%b gives
  // a.
  const Case cases[] = {
      {R"(sysname "a b")", {"sysname", "a b"}},
      {R"(sysname 'a b')", {"sysname", "'a", "b'"}},  // single quotes are plain characters
      {R"(sysname a\\b)", {"sysname", "a\\b"}},
      {R"(sysname "x\"y")", {"sysname", "x\"y"}},
      {R"(sysname a"b"c)", {"sysname", "abc"}},
      {R"(sysname "a" "b")", {"sysname", "a", "b"}},
      {R"(sysname x#y)", {"sysname", "x#y"}},
      {R"(sysname "ab" # c)", {"sysname", "ab"}},
      {R"(sysname a #b)", {"sysname", "a"}},
      {R"(sysname "#x")", {"sysname", "#x"}},
      {R"(sysname \#x)", {"sysname", "#x"}},
      {R"(sysname a\x41)", {"sysname", "aA"}},
      {R"(sysname \x4g)", {"sysname", "\x04g"}},
      {R"(sysname a\101)", {"sysname", "aA"}},
      {R"(sysname "tab\tx")", {"sysname", "tab\tx"}},
      {R"(sysname ab\ cd)", {"sysname", "ab cd"}},
      {R"(sysname a\q)", {"sysname", "aq"}},
      {R"(sysname "a)", {"sysname", "a"}},
      {R"(sysname "  x  ")", {"sysname", "  x  "}},
      {R"(sysname "\xc3\xa9")", {"sysname", "\xC3\xA9"}},
      {R"(sysname %FTN%/x)", {"sysname", "/var/spool/ftn/x"}},
      {R"(sysname a%%b)", {"sysname", "a%b"}},
      {R"(sysname a%b)", {"sysname", "a"}},
      {R"(sysname x%UNSET%y)", {"sysname", "xy"}},
      {"  # a comment", {}},
      {"\tlog\t/var/log/binkd/binkd\r", {"log", "/var/log/binkd/binkd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(binkd::ConfigWords(c.line, TestEnvironment), c.words);
  }
}

TEST(BinkdConfigTest, TakesItsKeywordsFollowsIncludesAndSkipsTheRest) {
  kivo_test::TempDir dir;
  // The mixed case of SysName must not matter. The include stands after the first sysname and
  // sysop and replaces both; the sysop after it then replaces Included.
  kivo_test::WriteString(dir.Sub("names.inc"), "SysName \"Included BBS\"\nsysop Included\n");
  kivo_test::MakeDir(dir.Sub("secret.inc"));  // read like a file it cannot be
  const std::string text =
      "domain fidonet /var/spool/ftn/outb 2\n"
      "log /var/log/binkd/binkd\n"
      "loglevel 4\n"
      "sysname \"Ivan's BBS\"\n"
      "location \"Magadan, Russia\"\n"
      "sysop \"Ivan Ivanov\"\n"
      "include " + dir.Sub("names.inc") + "\n"
      "include " + dir.Sub("secret.inc") + "\n"
      "include " + dir.Sub("missing.inc") + "\n"
      "sysop \"Last One\"\n"
      "node 2:1/2@fidonet host password\n";
  binkd::BinkdConfig c;
  binkd::ReadBinkdConfigText(text, TestEnvironment, &c);
  EXPECT_EQ(c.log, "/var/log/binkd/binkd");
  EXPECT_EQ(c.loglevel, 4);
  EXPECT_FALSE(c.syslog);
  EXPECT_EQ(c.sysname, "Included BBS");  // the last value read counts
  EXPECT_EQ(c.sysop, "Last One");
  EXPECT_EQ(c.location, "Magadan, Russia");
  ASSERT_EQ(c.unreadableIncludes.size(), 2u);
  EXPECT_EQ(c.unreadableIncludes[0].first, dir.Sub("secret.inc"));
  // Entries keep the order of the include lines: 5 for the directory, 2 for the missing file.
  // Neither stops the reading, as the sysop after them still counts.
  EXPECT_EQ(c.unreadableIncludes[0].second, 5);
  EXPECT_EQ(c.unreadableIncludes[1].second, 2);
}

TEST(BinkdConfigTest, AFileThatIncludesItselfEnds) {
  kivo_test::TempDir dir;
  kivo_test::WriteString(dir.Sub("loop.cfg"), "syslog daemon\ninclude " + dir.Sub("loop.cfg") + "\n");
  binkd::BinkdConfig c;
  EXPECT_TRUE(binkd::ReadBinkdConfig(dir.Sub("loop.cfg"), TestEnvironment, &c).ok());
  EXPECT_TRUE(c.syslog);
  EXPECT_TRUE(c.log.empty());
  // The include that would loop is listed here, while the read as a whole succeeds.
  ASSERT_FALSE(c.unreadableIncludes.empty());
  // A missing top file is the call's own error, not a listed include.
  EXPECT_EQ(binkd::ReadBinkdConfig(dir.Sub("none.cfg"), TestEnvironment, &c).code(), 2);
}

}  // namespace
