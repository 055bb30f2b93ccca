// The table of open sessions by PID against std::map, through the PIDs that
// fall on one slot, removals in the middle of a run, and growth.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "binkd/pid_table.h"

namespace {

TEST(PidTableTest, AgreesWithAMapThroughAddsAndRemovals) {
  // Few PIDs among many slots and many PIDs among few: runs that wrap round
  // the end of the table, entries shifted back into holes, and several growths.
  for (uint32_t range : {40u, 3000u, 4000000u}) {
    SCOPED_TRACE(range);
    binkd::PidTable<std::string> table;
    std::map<uint32_t, std::string> want;
    std::mt19937 rng(range);
    for (int step = 0; step < 20000; ++step) {
      const uint32_t pid = 1 + rng() % range;
      if (rng() % 3 == 0) {
        table.Remove(pid);
        want.erase(pid);
      } else if (std::string* v = table.Find(pid)) {
        ASSERT_EQ(*v, want.at(pid));
        *v += "+";
        want[pid] += "+";
      } else {
        ASSERT_EQ(want.count(pid), 0u) << pid;
        *table.Add(pid) = std::to_string(pid);
        want[pid] = std::to_string(pid);
      }
      ASSERT_EQ(table.size(), want.size());
    }
    std::map<uint32_t, std::string> seen;
    table.ForEach([&](uint32_t pid, const std::string& v) { seen[pid] = v; });
    EXPECT_EQ(seen, want);
    for (const auto& [pid, v] : want) ASSERT_NE(table.Find(pid), nullptr) << pid;
  }
}

TEST(PidTableTest, ARemovedOrClearedEntryIsGoneAndComesBackEmpty) {
  binkd::PidTable<std::string> table;
  *table.Add(7) = "x";
  table.Remove(7);
  table.Remove(7);  // not there: nothing happens
  EXPECT_EQ(table.Find(7), nullptr);
  EXPECT_EQ(*table.Add(7), "");
  table.Clear();
  EXPECT_EQ(table.Find(7), nullptr);
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(*table.Add(7), "");
}

}  // namespace
