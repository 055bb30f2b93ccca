/*
 * Gives tests a frozen clock, Squish areas to work on, and direct access to the bytes of the area
 * files. A posting run goes from PostOnce through MakeSquish and OpenArea to Post, then CloseArea.
 * Post alone neither opens nor closes, so its caller must hand it an open area. The byte helpers
 * go to the files by path, past the SquishBase object.
 */
#include "tests/msgbase/squish/squish_test_util.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/support/temp_dir.h"

namespace squish_test {

TestClock::TestClock() {
  platform::SetClockForTesting([] { return platform::MakeDateTime(2024, 5, 17, 10, 20, 30); });
  platform::SetSleepForTesting([](unsigned) {});
}

// Clears the hooks and does not bring back earlier ones, so when two TestClocks overlap, the end
// of one leaves the other without its fixed time.
TestClock::~TestClock() {
  platform::SetClockForTesting({});
  platform::SetSleepForTesting({});
}

std::unique_ptr<msgbase::SquishBase> MakeSquish(const std::string& base) {
  auto s = std::make_unique<msgbase::SquishBase>();
  s->SetAreaPath(base);
  return s;
}

void CreateSquish(const std::string& base, uint16_t max_messages, uint16_t keep_days) {
  auto s = MakeSquish(base);
  // ASSERT returns from this function only, so the calling test runs on after a failure.
  ASSERT_EQ(s->CreateArea(max_messages, keep_days), 0);
}

std::unique_ptr<msgbase::SquishBase> OpenSquish(const std::string& base) {
  auto s = MakeSquish(base);
  uint16_t rc = s->OpenArea();
  // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT; the
  // caller gets the object even when opening failed.
  EXPECT_EQ(rc, 0) << "OpenArea of " << base;
  return s;
}

uint16_t Post(msgbase::MsgBase& base, const PostSpec& spec) {
  base.BeginNewMessage();
  for (const std::string& line : spec.lines) base.AppendLine(line);
  if (!spec.raw.empty()) base.AppendText(spec.raw);
  base.SetMailKind(spec.echo ? 1 : 0);
  base.PutFromName(spec.from);
  base.PutToName(spec.to);
  base.PutSubject(spec.subject);
  base.PutPrivateFlag(spec.is_private);
  base.PutDateText(spec.date);
  base.PutTimeText(spec.time);
  base.PutLocalFlag(true);
  base.PutEchoFlag(spec.echo);
  base.PutOrigAddr(spec.orig);
  base.PutDestAddr(spec.dest);
  return base.SaveMessage();
}

uint16_t PostOnce(const std::string& base, const PostSpec& spec) {
  auto s = MakeSquish(base);
  uint16_t rc = s->OpenArea();
  // A failed open returns its own code with nothing posted, so the result may come from OpenArea
  // as well as from SaveMessage.
  if (rc != 0) return rc;
  rc = Post(*s, spec);
  s->CloseArea();
  return rc;
}

PostSpec TextOf(size_t length, const std::string& to) {
  PostSpec spec;
  spec.to = to;
  spec.raw = std::string(length, 'x');
  return spec;
}

uint32_t ReadU32At(const std::string& path, uint64_t offset) {
  std::vector<uint8_t> b = kivo_test::ReadBytes(path);
  if (offset + 4 > b.size()) {
    ADD_FAILURE() << path << " has no 4 bytes at " << offset;
    return 0;
  }
  // The bytes 53 44 AE AF give 0xAFAE4453. The top byte is cast first because shifting 0x80 or
  // more by 24 does not fit a signed int.
  return b[offset] | (b[offset + 1] << 8) | (b[offset + 2] << 16) |
         (static_cast<uint32_t>(b[offset + 3]) << 24);
}

namespace {

void WriteBytesAt(const std::string& path, uint64_t offset, const uint8_t* bytes, size_t n) {
  // in together with out keeps the existing contents; out alone would empty the file. A missing
  // file is not created, so the check below fails.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(f) << path;
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
  ASSERT_TRUE(f) << path;
}

}  // namespace

void WriteU32At(const std::string& path, uint64_t offset, uint32_t value) {
  uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  WriteBytesAt(path, offset, b, 4);
}

void WriteU16At(const std::string& path, uint64_t offset, uint16_t value) {
  uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  WriteBytesAt(path, offset, b, 2);
}

std::vector<std::vector<uint8_t>> AreaFiles(const std::string& base) {
  return {kivo_test::ReadBytes(base + ".sqd"), kivo_test::ReadBytes(base + ".sqi"),
          kivo_test::ReadBytes(base + ".sql")};
}

}  // namespace squish_test
