// The kind of a log line from the first words of its text: each word whole,
// texts shorter and longer than eight bytes, and near misses.
#include <gtest/gtest.h>

#include <string>

#include "binkd/log_event.h"

namespace {

using binkd::LogEvent;

TEST(LogEventTest, TheWordsThatCountAndTheirNearMisses) {
  struct Case {
    const char* text;
    LogEvent event;
  };
  const Case cases[] = {
      {"call to 2:5020/3@fidonet", LogEvent::kCall},
      {"call to ", LogEvent::kCall},
      {"call to", LogEvent::kNone},
      {"calling 2:5020/3", LogEvent::kNone},
      {"outgoing session with 127.0.0.1:24556", LogEvent::kOutgoing},
      {"outgoing session wit", LogEvent::kNone},
      {"outgoing session with", LogEvent::kNone},
      {"incoming session with 127.0.0.1", LogEvent::kIncoming},
      {"incoming from 127.0.0.1 (57124)", LogEvent::kNone},
      {"SYS Node \"A\" BBS", LogEvent::kSys},
      {"SYS ", LogEvent::kSys},
      {"SYS", LogEvent::kNone},
      {"SYSOP x", LogEvent::kNone},
      {"LOC Moscow, Russia", LogEvent::kLoc},
      {"LOCK", LogEvent::kNone},
      {"addr: 2:5020/1@fidonet", LogEvent::kAddr},
      {"addr:", LogEvent::kNone},
      {"rcvd: files.req (6, 6.00 CPS, 2:5020/1@fidonet)", LogEvent::kTransfer},
      {"rcvd: ", LogEvent::kTransfer},
      {"rcvd:x", LogEvent::kNone},
      {"sent: /tmp/out/file (12, 0 CPS, 2:5020/2@fidonet)", LogEvent::kTransfer},
      {"sending /tmp/out/file as file", LogEvent::kNone},
      {"rc(15520)=0", LogEvent::kManagerEnd},
      {"rc(", LogEvent::kManagerEnd},
      {"rc=0", LogEvent::kNone},
      {"process 15458 exited by signal 9", LogEvent::kManagerEnd},
      {"process 15458 exited", LogEvent::kNone},
      {"processing", LogEvent::kNone},
      {"done (to 2:5020/2@fidonet, OK, S/R: 1/0 (12/0 bytes))", LogEvent::kDone},
      {"done (", LogEvent::kDone},
      {"done", LogEvent::kNone},
      {"", LogEvent::kNone},
      {"ca", LogEvent::kNone},
      {"BEGIN, binkd/1.1a-115/Linux", LogEvent::kNone},
  };
  for (const Case& c : cases) {
    // The text as the reader hands it, a view into the line: no bytes after it.
    const std::string text = c.text;
    EXPECT_EQ(binkd::ClassifyLogText(text), c.event) << '"' << c.text << '"';
  }
}

}  // namespace
