/*
 * Prepares the process and the area for a JAM test and posts messages by one fixed run of calls.
 * Clock, sleep and current directory belong to the whole process, so the two guard objects change
 * them when built and undo it when destroyed. OpenJam builds on MakeJam, and Post drives the
 * resulting base from BeginNewMessage to SaveMessage.
 */
#include "tests/msgbase/jam/jam_test_util.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "msgbase/jam/jam_records.h"
#include "platform/clock.h"
#include "tests/support/temp_dir.h"

namespace jam_test {

TestClock::TestClock(int year, int month, int day, int hour, int minute, int second) {
  platform::LocalDateTime t = platform::MakeDateTime(year, month, day, hour, minute, second);
  platform::SetClockForTesting([t] { return t; });
  platform::SetSleepForTesting([](unsigned) {});
}

TestClock::~TestClock() {
  // Empty functions are put in, not the earlier ones, so a TestClock inside another also ends the
  // outer one's time.
  platform::SetClockForTesting({});
  platform::SetSleepForTesting({});
}

ScopedCwd::ScopedCwd(const std::string& dir) {
  char buf[4096];
  if (::getcwd(buf, sizeof buf) != nullptr) old_ = buf;
  if (::chdir(dir.c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir;
}

ScopedCwd::~ScopedCwd() {
  // An empty old_ means the start directory was not learned, and then there is nowhere to return
  // to.
  if (!old_.empty() && ::chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_;
}

std::unique_ptr<msgbase::JamBase> MakeJam(const std::string& base) {
  auto jam = std::make_unique<msgbase::JamBase>();
  EXPECT_TRUE(jam->constructed_ok());
  jam->SetAreaPath(base);
  return jam;
}

std::unique_ptr<msgbase::JamBase> OpenJam(const std::string& base) {
  auto jam = MakeJam(base);
  // An existing area is kept with its messages, so a test can close it and open it again.
  if (!jam->AreaExists()) {
    EXPECT_EQ(jam->CreateArea(0, 0), 0) << base;
  }
  EXPECT_EQ(jam->OpenArea(), 0) << base;
  return jam;
}

PostSpec WithLines(std::vector<std::string> lines) {
  PostSpec spec;
  spec.lines = std::move(lines);
  return spec;
}

uint16_t Post(msgbase::MsgBase& base, const PostSpec& spec) {
  base.BeginNewMessage();
  for (const std::string& line : spec.lines) {
    // Only a leading ^A makes a control line. The empty check comes first, and an empty line is
    // passed on as text.
    if (!line.empty() && line[0] == '\x01') {
      base.AppendControlLine(line);
    } else {
      base.AppendLine(line);
    }
  }
  if (!spec.unterminated.empty()) base.AppendText(spec.unterminated);
  base.SetMailKind(spec.kind);
  base.PutFromName(spec.from);
  base.PutToName(spec.to);
  base.PutSubject(spec.subject);
  base.PutPrivateFlag(spec.is_private);
  base.PutDateText(spec.date);
  base.PutTimeText(spec.time);
  base.PutLocalFlag(true);
  base.PutEchoFlag(false);
  base.PutOrigAddr(spec.orig);
  base.PutDestAddr(spec.dest);
  return base.SaveMessage();
}

std::vector<std::vector<uint8_t>> AreaFiles(const std::string& base) {
  std::vector<std::vector<uint8_t>> files;
  for (const char* ext : {".jhr", ".jdt", ".jdx", ".jlr"}) {
    // A missing file gives empty bytes, so the result has four entries in fixed order.
    files.push_back(kivo_test::PathExists(base + ext) ? kivo_test::ReadBytes(base + ext)
                                                      : std::vector<uint8_t>());
  }
  return files;
}

}  // namespace jam_test
