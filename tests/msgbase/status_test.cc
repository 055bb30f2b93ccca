// The status of the message base layer: one code read in the table of its
// format, and the text kivopost writes for it.
#include "msgbase/status.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "tests/support/temp_dir.h"

namespace msgbase {
namespace {

TEST(StatusTest, ACodeIsReadInTheTableOfItsFormat) {
  struct Case {
    CodeTable table;
    uint16_t code;
    const char* meaning;
  };
  const Case cases[] = {
      {CodeTable::kDos, 5, "access denied"},
      {CodeTable::kDos, 33, "locked by another program"},
      {CodeTable::kDos, 101, "disk write error"},
      {CodeTable::kSquish, 100, "index file not opened"},
      {CodeTable::kJam, 100, "disk read error"},  // JAM defines no 100 of its own
      {CodeTable::kFido, 1002, "temporary file not opened"},
      {CodeTable::kSquish, 1003, "area damaged"},
      {CodeTable::kHudson, 5000, "files missing or of sizes that disagree"},
      {CodeTable::kEzycom, 2, "file not found"},
      {CodeTable::kShared, 9000, "no message base format of that letter"},
      {CodeTable::kDos, 4242, "unknown error"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(CodeMeaning(c.table, c.code), c.meaning)
        << CodeTableName(c.table) << " " << c.code;
  }
}

TEST(StatusTest, TextGivesCodeMeaningAndFile) {
  EXPECT_EQ(Status(5, CodeTable::kDos, "/var/spool/ftn/jam/local.jhr").ToString(),
            "error 5 (access denied): /var/spool/ftn/jam/local.jhr");
  EXPECT_EQ(Status(9000, CodeTable::kShared, "").ToString(),
            "error 9000 (no message base format of that letter)");
  EXPECT_TRUE(Status().ok());
  EXPECT_TRUE(Status(33, CodeTable::kDos, "a.jhr").busy());
  EXPECT_FALSE(Status(5, CodeTable::kJam, "a.jhr").busy());
}

// docs/status-codes.md is where a sysop looks a code up: every code of every
// table stands there with the meaning kivopost prints, and nothing else does.
TEST(StatusTest, TheCodePageListsEveryCodeOfEveryTable) {
  const std::string page = kivo_test::ReadString(KIVO_SOURCE_DIR "/docs/status-codes.md");
  // "## jam: ..." opens a table; "| 5 | update lock not had |" is a row. A
  // meaning on the page may explain itself further in brackets.
  static const std::regex heading(R"(^## (\w+))");
  static const std::regex row(R"(^\| (\d+) \| ([^|(]*?) ?(\([^|]*\))? ?\|$)");
  std::map<std::string, std::map<int, std::string>> listed;
  std::string table;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, heading)) table = m[1];
    if (std::regex_match(line, m, row)) listed[table][std::stoi(m[1])] = m[2];
  }
  const CodeTable tables[] = {CodeTable::kDos,   CodeTable::kShared, CodeTable::kHudson,
                              CodeTable::kJam,   CodeTable::kSquish, CodeTable::kFido,
                              CodeTable::kEzycom};
  for (CodeTable t : tables) {
    const std::string name = CodeTableName(t);
    ASSERT_TRUE(listed.count(name)) << "no table " << name;
    for (const auto& [code, meaning] : listed[name]) {
      EXPECT_EQ(CodeMeaning(t, static_cast<uint16_t>(code)), meaning) << name << " " << code;
    }
    // A code with a meaning of its own (not the DOS one it would fall back to)
    // is on the page.
    for (int code = 1; code <= 0xFFFF; ++code) {
      const std::string meaning = CodeMeaning(t, static_cast<uint16_t>(code));
      if (meaning == "unknown error") continue;
      if (t != CodeTable::kDos && meaning == CodeMeaning(CodeTable::kDos, static_cast<uint16_t>(code))) continue;
      EXPECT_TRUE(listed[name].count(code)) << name << " " << code << " (" << meaning << ") is not listed";
    }
  }
}

}  // namespace
}  // namespace msgbase
