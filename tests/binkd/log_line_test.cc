// binkd's log lines: the fixed head, every level character, and what is not one.
#include <gtest/gtest.h>

#include "binkd/log_line.h"

namespace {

TEST(LogLineTest, ReadsTheHeadOfEveryLevel) {
  struct Case {
    const char* line;
    // The level follows from the first character: ! is 0, ? is 1, + is 2, - is 3 and a blank is 4.
    int level, day, month, hour, minute, second;
    uint32_t pid;
    const char* text;
  };
  // 4294967295 is the largest PID that 32 bits hold and is kept. One more is still a good line,
  // but its PID reads as 0. 29 Feb is accepted because the line gives no year to check it against.
  const Case cases[] = {
      {"! 24 Dec 22:11:30 [12556] error in configuration, aborting", 0, 24, 12, 22, 11, 30, 12556,
       "error in configuration, aborting"},
      {"? 01 Jan 00:00:05 [13923] connection to 2:5020/1@fidonet failed: Connection refused", 1, 1, 1, 0, 0, 5,
       13923, "connection to 2:5020/1@fidonet failed: Connection refused"},
      {"+ 01 Jan 00:00:06 [14004] call to 2:5020/2@fidonet", 2, 1, 1, 0, 0, 6, 14004, "call to 2:5020/2@fidonet"},
      {"- 29 Feb 23:59:59 [7] SYS x", 3, 29, 2, 23, 59, 59, 7, "SYS x"},
      {"+ 24 Dec 10:00:00 [1] x", 2, 24, 12, 10, 0, 0, 1, "x"},
      {"+ 24 Dec 10:00:00 [12345678] eight digits", 2, 24, 12, 10, 0, 0, 12345678, "eight digits"},
      {"+ 24 Dec 10:00:00 [4294967295] ten", 2, 24, 12, 10, 0, 0, 4294967295u, "ten"},
      {"+ 24 Dec 10:00:00 [4294967296] beyond 32 bits", 2, 24, 12, 10, 0, 0, 0, "beyond 32 bits"},
      {"  24 Dec 22:12:37 [14704] BEGIN, binkd/1.1a-115/Linux -p", 4, 24, 12, 22, 12, 37, 14704,
       "BEGIN, binkd/1.1a-115/Linux -p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    binkd::LogLine l;
    // The fields mean nothing after a refused line, so the test stops here instead of comparing
    // them.
    ASSERT_TRUE(binkd::ParseLogLine(c.line, &l));
    EXPECT_EQ(l.level, c.level);
    EXPECT_EQ(l.day, c.day);
    EXPECT_EQ(l.month, c.month);
    EXPECT_EQ(l.hour, c.hour);
    EXPECT_EQ(l.minute, c.minute);
    EXPECT_EQ(l.second, c.second);
    EXPECT_EQ(l.pid, c.pid);
    EXPECT_EQ(l.text, c.text);
  }
}

TEST(LogLineTest, RefusesWhatIsNotBinkdsLine) {
  // Most lines break one part of the head and keep the rest good, so each rule is tested by
  // itself. The PID of eleven digits is refused outright, whereas the ten digits of 4294967296 in
  // the test above pass with PID 0. The last two have another form altogether.
  for (const char* line : {
           "",
           "+ 24 Dec 22:12:37 [1]",                      // no text
           "* 24 Dec 22:12:37 [1] x",                    // no such level
           "+ 24 Foo 22:12:37 [1] x",                    // no such month
           "+ 32 Dec 22:12:37 [1] x",                    // no such day
           "+ 00 Dec 22:12:37 [1] x",
           "+ 24 Dec 24:12:37 [1] x",                    // no such hour
           "+ 24 Dec 22:12:37 [] x",                     // no PID
           "+ 24 Dec 22:12:37 [99999999999] x",          // beyond any PID
           "+ 24 Dec 22:12:37 (1) x",
           "+  4 Dec 22:12:37 [1] x",                    // binkd writes the day with two digits
           "                                22:11 [12554] on the terminal",
           "Dec 24 22:12:37 host binkd[1]: syslog form",
       }) {
    binkd::LogLine l;
    EXPECT_FALSE(binkd::ParseLogLine(line, &l)) << line;
  }
}

}  // namespace
