// Counting binkd's log: sessions tied together by PID, every counter, the two
// remotes, sessions that never end, and the year the log does not write.
#include <gtest/gtest.h>

#include <string>

#include "binkd/call_log.h"
#include "binkd/log_reader.h"
#include "tests/support/temp_dir.h"

namespace {

using binkd::CalendarDay;
using binkd::CallLogResult;
using stats::CounterIndex;

CallLogResult Count(const std::string& text, CalendarDay today, binkd::LogReadStats* stats = nullptr) {
  binkd::CallLog log;
  binkd::LogReadStats own;
  binkd::ReadLogText(text, &log, stats != nullptr ? stats : &own);
  return log.Finish(today);
}

std::string Fixture(const std::string& name) {
  return kivo_test::ReadString(std::string(KIVO_SOURCE_DIR) + "/tests/binkd/fixtures/" + name);
}

// The counters of a day in the order of lastcall.fd, bytes as bytes.
std::array<int64_t, 10> Counts(const CallLogResult& r, CalendarDay d) { return r.Day(d).counts; }

constexpr CalendarDay kDec24{2026, 12, 24};

TEST(CallLogTest, TheAnsweringNodeOfARealRun) {
  // Captured from binkd 1.1a: a call to a node that is down, a file request,
  // a session killed with SIGKILL, and the busy session after it.
  const CallLogResult r = Count(Fixture("answering_node.log"), kDec24);
  //                                 in out hu fin fout good bad req bytes in/out
  EXPECT_EQ(Counts(r, kDec24), (std::array<int64_t, 10>{3, 1, 0, 1, 0, 1, 3, 1, 6, 0}));
  ASSERT_TRUE(r.lastInbound);
  // The busy session gave its address too, and it is the latest.
  EXPECT_EQ(r.lastInbound->name, "Node \"A\" BBS");
  EXPECT_EQ(r.lastInbound->location, "Moscow, Russia");
  EXPECT_EQ(r.lastInbound->address, "2:5020/1@fidonet");
  EXPECT_FALSE(r.lastOutbound);  // the only call never reached the remote
}

TEST(CallLogTest, TheCallingNodeOfARealRun) {
  // Three polls: a file request sent, a session whose remote was killed, one refused busy.
  const CallLogResult r = Count(Fixture("calling_node.log"), kDec24);
  EXPECT_EQ(Counts(r, kDec24), (std::array<int64_t, 10>{0, 3, 0, 0, 1, 1, 2, 0, 0, 6}));
  ASSERT_TRUE(r.lastOutbound);
  EXPECT_EQ(r.lastOutbound->name, "\xC3\x91o\xC3\xB1o's BBS");
  EXPECT_EQ(r.lastOutbound->location, "K\xC3\xB6ln, Germany");
  EXPECT_EQ(r.lastOutbound->address, "2:5020/2@fidonet");
  EXPECT_FALSE(r.lastInbound);
  EXPECT_EQ(r.sessions, 3u);
  EXPECT_EQ(r.sessionsWithSys, 3u);
}

TEST(CallLogTest, InterleavedSessionsAreToldApartByPid) {
  const std::string log =
      "+ 24 Dec 10:00:00 [11] incoming session with 127.0.0.1\n"
      "+ 24 Dec 10:00:00 [12] call to 2:1/2@fidonet\n"
      "+ 24 Dec 10:00:00 [12] outgoing session with 127.0.0.1:24555\n"
      "- 24 Dec 10:00:00 [11] SYS Inbound one\n"
      "- 24 Dec 10:00:00 [12] SYS Outbound one\n"
      "- 24 Dec 10:00:01 [12] LOC There\n"
      "- 24 Dec 10:00:01 [11] LOC Here\n"
      "+ 24 Dec 10:00:01 [12] addr: 2:1/2@fidonet\n"
      "+ 24 Dec 10:00:01 [11] addr: 2:1/3.4@fidonet\n"
      "+ 24 Dec 10:00:01 [11] addr: 2:1/5@fidonet\n"
      "+ 24 Dec 10:00:02 [12] rcvd: 0000ffff.pkt (100, 100.00 CPS, 2:1/2@fidonet)\n"
      "+ 24 Dec 10:00:02 [11] sent: /var/spool/ftn/out/a file (1).zip (200, 1.00 CPS, 2:1/3.4@fidonet)\n"
      "+ 24 Dec 10:00:02 [11] rcvd: FILES.REQ (7, 7.00 CPS, 2:1/3.4@fidonet)\n"
      "+ 24 Dec 10:00:03 [11] done (from 2:1/3.4@fidonet, OK, S/R: 1/1 (200/7 bytes))\n"
      "+ 24 Dec 10:00:03 [12] done (to 2:1/2@fidonet, failed, S/R: 0/1 (0/100 bytes))\n"
      "? 24 Dec 10:00:03 [11] receiving of x.pkt interrupted\n";
  const CallLogResult r = Count(log, kDec24);
  EXPECT_EQ(Counts(r, kDec24), (std::array<int64_t, 10>{1, 1, 0, 2, 1, 1, 1, 1, 107, 200}));
  ASSERT_TRUE(r.lastInbound && r.lastOutbound);
  EXPECT_EQ(r.lastInbound->name, "Inbound one");
  EXPECT_EQ(r.lastInbound->location, "Here");
  EXPECT_EQ(r.lastInbound->address, "2:1/3.4@fidonet");  // the first AKA
  EXPECT_EQ(r.lastOutbound->name, "Outbound one");
  EXPECT_EQ(r.lastOutbound->address, "2:1/2@fidonet");
}

TEST(CallLogTest, SessionsThatNeverEndTheirWay) {
  const std::string log =
      // Killed: only the manager speaks of it.
      "+ 24 Dec 10:00:00 [21] incoming session with 127.0.0.1\n"
      "+ 24 Dec 10:00:01 [20] process 21 exited by signal 9\n"
      // A new start for a PID with a session open: that one failed.
      "+ 24 Dec 10:01:00 [22] incoming session with 127.0.0.1\n"
      "+ 24 Dec 10:01:05 [22] incoming session with 127.0.0.1\n"
      "+ 24 Dec 10:01:06 [22] done (?, failed, S/R: 0/0 (0/0 bytes))\n"
      // Calls that never reached a session, one host after another.
      "+ 24 Dec 10:02:00 [23] call to 2:1/9@fidonet\n"
      "? 24 Dec 10:02:00 [23] connection to 2:1/9@fidonet failed: Connection refused\n"
      "? 24 Dec 10:02:01 [23] connection to 2:1/9@fidonet failed: No route to host\n"
      "  24 Dec 10:02:01 [20] rc(23)=0\n"
      // A later host connects: a call with its session.
      "+ 24 Dec 10:03:00 [24] call to 2:1/8@fidonet\n"
      "? 24 Dec 10:03:00 [24] connection to 2:1/8@fidonet failed: Connection refused\n"
      "+ 24 Dec 10:03:01 [24] outgoing session with 10.0.0.1:24554\n"
      "+ 24 Dec 10:03:02 [24] done (to 2:1/8@fidonet, OK, S/R: 0/0 (0/0 bytes))\n"
      "  24 Dec 10:03:02 [20] rc(24)=0\n"
      // Still open when the log ends: a call, neither good nor bad.
      "+ 24 Dec 10:04:00 [25] incoming session with 127.0.0.1\n"
      "+ 24 Dec 10:04:00 [26] call to 2:1/7@fidonet\n";
  const CallLogResult r = Count(log, kDec24);
  // Bad: the killed one, the one a new start ended, the one that ended "?", the call.
  EXPECT_EQ(Counts(r, kDec24), (std::array<int64_t, 10>{4, 3, 0, 0, 0, 1, 4, 0, 0, 0}));
}

TEST(CallLogTest, ASessionCountsOnTheDayItStarted) {
  const std::string log =
      "+ 23 Dec 23:59:58 [31] incoming session with 127.0.0.1\n"
      "+ 24 Dec 00:00:01 [31] rcvd: a.pkt (10, 10.00 CPS, 2:1/2@fidonet)\n"
      "+ 24 Dec 00:00:02 [31] done (from 2:1/2@fidonet, OK, S/R: 0/1 (0/10 bytes))\n"
      "+ 24 Dec 00:00:03 [32] incoming session with 127.0.0.1\n"
      "+ 24 Dec 00:00:04 [32] done (from 2:1/2@fidonet, OK, S/R: 0/0 (0/0 bytes))\n"
      // After --today: ignored, and its remote is not the last one.
      "+ 25 Dec 08:00:00 [33] incoming session with 127.0.0.1\n"
      "- 25 Dec 08:00:00 [33] SYS Tomorrow\n"
      "+ 25 Dec 08:00:00 [33] addr: 2:1/3@fidonet\n"
      "+ 25 Dec 08:00:01 [33] done (from 2:1/3@fidonet, OK, S/R: 0/0 (0/0 bytes))\n";
  const CallLogResult r = Count(log, kDec24);
  EXPECT_EQ(Counts(r, {2026, 12, 23}), (std::array<int64_t, 10>{1, 0, 0, 1, 0, 1, 0, 0, 10, 0}));
  EXPECT_EQ(Counts(r, kDec24), (std::array<int64_t, 10>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_FALSE(r.lastInbound);  // neither session of the two days gave an address
  ASSERT_EQ(r.days.size(), 2u);
  EXPECT_EQ(r.days[0].date, (CalendarDay{2026, 12, 23}));
  EXPECT_EQ(r.days[1].date, kDec24);
}

TEST(CallLogTest, TheYearIsFoundReadingBackFromToday) {
  const std::string log =
      "+ 30 Nov 10:00:00 [1] call to 2:1/1@fidonet\n"
      "+ 31 Dec 23:59:59 [2] call to 2:1/1@fidonet\n"
      "+ 01 Jan 00:00:01 [3] call to 2:1/1@fidonet\n"
      "+ 31 Dec 23:59:59 [4] call to 2:1/1@fidonet\n"  // written late by a slower session
      "+ 01 Jan 00:00:02 [5] call to 2:1/1@fidonet\n";
  const CallLogResult r = Count(log, {2027, 1, 1});
  ASSERT_EQ(r.days.size(), 3u);
  EXPECT_EQ(r.days[0].date, (CalendarDay{2026, 11, 30}));
  EXPECT_EQ(r.days[1].date, (CalendarDay{2026, 12, 31}));
  EXPECT_EQ(r.days[1].counts[stats::kOutboundCalls], 2);
  EXPECT_EQ(r.days[2].date, (CalendarDay{2027, 1, 1}));
  EXPECT_EQ(r.days[2].counts[stats::kOutboundCalls], 2);

  // A log that ends in a month after today's month ended the year before.
  const CallLogResult before = Count("+ 20 Dec 10:00:00 [1] call to 2:1/1@fidonet\n", {2027, 3, 1});
  ASSERT_EQ(before.days.size(), 1u);
  EXPECT_EQ(before.days[0].date, (CalendarDay{2026, 12, 20}));
  // A log read for an earlier day runs on past it, into the next month or year;
  // one that ends more than a month after today's date ended the year before.
  struct Case {
    const char* log;
    CalendarDay today;
    std::vector<CalendarDay> kept;
  };
  const Case cases[] = {
      {"+ 30 Nov 10:00:00 [1] call to a\n+ 02 Dec 10:00:00 [1] call to a\n", {2026, 11, 30}, {{2026, 11, 30}}},
      {"+ 31 Dec 10:00:00 [1] call to a\n+ 01 Jan 10:00:00 [1] call to a\n", {2026, 12, 31}, {{2026, 12, 31}}},
      {"+ 01 Jun 10:00:00 [1] call to a\n", {2026, 12, 24}, {{2026, 6, 1}}},
      {"+ 23 Dec 10:00:00 [1] call to a\n+ 24 Jan 10:00:00 [1] call to a\n", {2026, 12, 24}, {{2026, 12, 23}}},
      {"+ 23 Dec 10:00:00 [1] call to a\n+ 25 Jan 10:00:00 [1] call to a\n", {2026, 12, 24},
       {{2025, 12, 23}, {2026, 1, 25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    std::vector<CalendarDay> kept;
    for (const binkd::DayTally& d : Count(c.log, c.today).days) kept.push_back(d.date);
    EXPECT_EQ(kept, c.kept);
  }
  // Two year changes: December, January ... December, January.
  const CallLogResult two = Count(
      "+ 31 Dec 10:00:00 [1] call to a\n+ 01 Jan 10:00:00 [1] call to a\n+ 01 Jun 10:00:00 [1] call to a\n"
      "+ 31 Dec 10:00:00 [1] call to a\n+ 01 Jan 10:00:00 [1] call to a\n",
      {2027, 1, 1});
  ASSERT_EQ(two.days.size(), 5u);
  EXPECT_EQ(two.days[0].date, (CalendarDay{2025, 12, 31}));
  EXPECT_EQ(two.days[2].date, (CalendarDay{2026, 6, 1}));
}

TEST(CallLogTest, CountersAreCutWhenLastCallIsMade) {
  std::string log;
  for (int i = 0; i < 32800; ++i) log += "+ 24 Dec 10:00:00 [1] sent: /big (1000000, 1.00 CPS, 2:1/1@fidonet)\n";
  const CallLogResult r = Count(log, kDec24);
  EXPECT_EQ(r.Day(kDec24).counts[stats::kFilesOut], 32800);
  EXPECT_EQ(r.Day(kDec24).counts[stats::kKilobytesOut], 32800000000);
  const stats::DayCounters d = r.Day(kDec24).ToDayCounters();
  EXPECT_EQ(d.calls[stats::kFilesOut], 32767);
  EXPECT_EQ(d.bytesOut, 2147483647);

  // Sizes that no int64_t sum holds: the day's bytes stay at the top.
  const CallLogResult huge = Count(
      "+ 24 Dec 10:00:00 [1] rcvd: a (9223372036854775800, 1.00 CPS, 2:1/1@fidonet)\n"
      "+ 24 Dec 10:00:00 [1] rcvd: b (5, 1.00 CPS, 2:1/1@fidonet)\n"
      "+ 24 Dec 10:00:00 [1] sent: c (99999999999999999999, 1.00 CPS, 2:1/1@fidonet)\n",
      kDec24);
  EXPECT_EQ(huge.Day(kDec24).counts[stats::kKilobytesIn], 9223372036854775805);
  EXPECT_EQ(huge.Day(kDec24).counts[stats::kKilobytesOut], INT64_MAX);
  EXPECT_EQ(huge.Day(kDec24).ToDayCounters().bytesOut, 2147483647);
}

TEST(CallLogTest, JunkAndOverlongLinesAreSkippedAndCounted) {
  std::string log = "+ 24 Dec 10:00:00 [1] call to 2:1/1@fidonet\r\n";
  log += std::string("\x00\x01\xff junk\n", 10);
  log += "+ 24 Dec 10:00:00 [2] call to " + std::string(2000, 'x') + "\n";
  log += "\n\n";  // binkd's own blank lines are not junk
  log += "+ 24 Dec 10:00:01 [3] call to 2:1/1@fidonet";  // no line end at the end
  binkd::LogReadStats stats;
  const CallLogResult r = Count(log, kDec24, &stats);
  EXPECT_EQ(r.Day(kDec24).counts[stats::kOutboundCalls], 2);
  EXPECT_EQ(stats.skipped, 2u);
  EXPECT_EQ(stats.lines, 2u);
}

}  // namespace
