// The status of the message base layer: one code read in the table of its
// format, and the text kivopost writes for it.
#include "msgbase/status.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace msgbase
