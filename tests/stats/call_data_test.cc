// lastcall.fd decoding and the texts a run forms from it and from the clock.
#include <gtest/gtest.h>

#include <vector>

#include "msgbase/text_date.h"
#include "platform/clock.h"
#include "stats/fd_directory.h"
#include "stats/fd_setup_record.h"
#include "stats/last_call_record.h"
#include "stats/run_texts.h"

namespace {

// Two peer blocks lie at 0 and 84, two day blocks at 168 and 196. A peer has its name at 0, its
// location at 31 and four 16-bit numbers from 72 on; a day has eight 16-bit counters and, at 20
// and 24, two 32-bit byte counts. A read from a wrong offset meets the 0xEE fill or another
// field's value.
TEST(LastCallRecord, DecodesEveryFieldAtItsOffset) {
  // Built byte by byte from the layout, not by Encode.
  std::vector<uint8_t> b(stats::kLastCallRecordSize, 0xEE);  // unused bytes hold leftovers
  // A text is one length byte and then its characters, without a terminator: "In BBS" puts 6 at
  // offset 0 and its letters at 1 to 6. The fill behind them must not reach the decoded name.
  auto text = [&](size_t at, const std::string& s) {
    b[at] = static_cast<uint8_t>(s.size());
    for (size_t i = 0; i < s.size(); ++i) b[at + 1 + i] = static_cast<uint8_t>(s[i]);
  };
  text(0, "In BBS");
  text(31, "Inland");
  msgbase::PutI16(&b[72], 2);
  msgbase::PutI16(&b[74], 201);
  msgbase::PutI16(&b[76], 100);
  msgbase::PutI16(&b[78], 5);
  text(84, "Out Hub");
  text(84 + 31, "Outland");
  msgbase::PutI16(&b[84 + 72], 1);
  msgbase::PutI16(&b[84 + 74], -2);
  msgbase::PutI16(&b[84 + 76], 3);
  msgbase::PutI16(&b[84 + 78], 0);
  for (int i = 0; i < 8; ++i) {
    // Every counter gets a different value so that swapped slots show: today's first is 1 and its
    // eighth 8, yesterday's third is 102.
    msgbase::PutI16(&b[168 + 2 * i], static_cast<int16_t>(i + 1));
    msgbase::PutI16(&b[196 + 2 * i], static_cast<int16_t>(100 + i));
  }
  msgbase::PutI32(&b[168 + 20], 5000);
  msgbase::PutI32(&b[168 + 24], 6999);
  msgbase::PutI32(&b[196 + 20], 40000000);
  msgbase::PutI32(&b[196 + 24], -1999);

  stats::LastCallRecord r = stats::LastCallRecord::Decode(b.data());
  EXPECT_EQ(r.inbound.name, "In BBS");
  EXPECT_EQ(r.inbound.location, "Inland");
  EXPECT_EQ(r.inbound.point, 5);
  EXPECT_EQ(r.outbound.name, "Out Hub");
  EXPECT_EQ(r.outbound.location, "Outland");
  EXPECT_EQ(r.outbound.net, -2);
  stats::StatCounters today = r.today.ToStatCounters();
  stats::StatCounters yesterday = r.yesterday.ToStatCounters();
  EXPECT_EQ(today[stats::kInboundCalls], 1);
  EXPECT_EQ(today[stats::kRequests], 8);
  EXPECT_EQ(today[stats::kKilobytesIn], 5);
  EXPECT_EQ(today[stats::kKilobytesOut], 6);
  EXPECT_EQ(yesterday[stats::kHumanCallers], 102);
  EXPECT_EQ(yesterday[stats::kKilobytesIn], -25536);  // 40000 kilobytes kept to 16 bits
  EXPECT_EQ(yesterday[stats::kKilobytesOut], -1);     // toward zero

  // Encode writes the same bytes back and leaves the unused ones alone.
  std::vector<uint8_t> again = b;
  // Encode works on a copy of the input, so a byte it changes, such as a leftover behind a short
  // name, makes the vectors differ.
  r.Encode(again.data());
  EXPECT_EQ(again, b);
}

// Dividing by 1000 drops the rest toward zero, so 999 and -999 both give 0. The quotient then
// keeps its low 16 bits: 32767999 gives 32767, one byte more gives 32768, which reads as -32768,
// and 40000 reads as 40000 - 65536 = -25536.
TEST(DayCounters, KilobytesAreWholeThousandsKeptToSixteenBits) {
  const struct {
    int32_t bytes;
    int16_t kilobytes;
  } kCases[] = {{0, 0}, {999, 0}, {1000, 1}, {1999, 1}, {32767999, 32767},
                {32768000, -32768}, {40000000, -25536}, {-999, 0}, {-1000, -1}};
  for (const auto& c : kCases) {
    stats::DayCounters d;
    d.bytesIn = c.bytes;
    d.bytesOut = c.bytes;
    stats::StatCounters s = d.ToStatCounters();
    EXPECT_EQ(s[stats::kKilobytesIn], c.kilobytes) << c.bytes;
    EXPECT_EQ(s[stats::kKilobytesOut], c.kilobytes) << c.bytes;
  }
}

TEST(RunTexts, PeerAddressHasAPointOnlyWhenItIsNotZero) {
  stats::CallPeer p;
  p.zone = 2;
  p.net = 201;
  p.node = 100;
  // The point has not been set here, so this also relies on a new CallPeer starting with point 0.
  EXPECT_EQ(stats::PeerTextsOf(p).address, "2:201/100");
  p.point = 5;
  stats::PeerTexts t = stats::PeerTextsOf(p);
  EXPECT_EQ(t.address, "2:201/100.5");
  EXPECT_EQ(t.point, "5");
  p.net = -1;
  EXPECT_EQ(stats::PeerTextsOf(p).net, "-1");
}

TEST(RunTexts, DateAndTimeOfTheRun) {
  // Seconds are cut, not rounded: 09:05:59 stays 09:05. Month, day, hour and minute are padded to
  // two digits.
  platform::LocalDateTime t = platform::MakeDateTime(1997, 3, 7, 9, 5, 59);
  EXPECT_EQ(stats::DateTextOf(t), "1997-03-07");
  EXPECT_EQ(stats::TimeTextOf(t), "09:05");
  t = platform::MakeDateTime(2031, 12, 31, 23, 59, 0);
  EXPECT_EQ(stats::DateTextOf(t), "2031-12-31");
  EXPECT_EQ(stats::TimeTextOf(t), "23:59");
  EXPECT_EQ(stats::TimeTextOf(platform::MakeDateTime(2000, 1, 1, 0, 0, 0)), "00:00");
}

TEST(RunTexts, WeekdayNamesByExactLanguage) {
  const char* kEnglish[7] = {"Sunday", "Monday", "Tuesday", "Wednsday", "Thursday", "Friday", "Saturday"};
  const char* kSwedish[7] = {"S\x94ndag", "M\x86ndag", "Tisdag", "Onsdag", "Torsdag", "Fredag", "L\x94rdag"};
  // Day 0 is Sunday. The language is matched with its case, and a text that does not match gives
  // the day's number: day 3 in "english" is "3".
  for (int d = 0; d < 7; ++d) {
    EXPECT_EQ(stats::WeekdayText(d, "ENGLISH"), kEnglish[d]);
    EXPECT_EQ(stats::WeekdayText(d, "SWEDISH"), kSwedish[d]);
    EXPECT_EQ(stats::WeekdayText(d, "english"), std::to_string(d));
    EXPECT_EQ(stats::WeekdayText(d, ""), std::to_string(d));
  }
  // Code page 437 bytes, not UTF-8.
  EXPECT_EQ(stats::WeekdayText(1, "SWEDISH"), std::string("M\x86ndag", 6));
}

// The name ends at the first control byte, and blanks before that end go too, so "/fd  \x01rest"
// leaves "/fd". A '/' is added unless the name already ends in '/' or '\'. The cases with a zero
// inside pass an explicit length, because a plain literal would stop at the zero.
TEST(FdDirectory, CleaningKeepsRealNamesAndDropsFieldLeftovers) {
  const struct {
    std::string stored;
    std::string directory;
  } kCases[] = {
      {"/var/lib/fd", "/var/lib/fd/"},
      {"/var/lib/fd/", "/var/lib/fd/"},
      {"C:\\FD\\", "C:\\FD\\"},
      {"C:\\FD", "C:\\FD/"},
      {"/srv/front door-2.5/sys", "/srv/front door-2.5/sys/"},  // blanks, dots, hyphens, digits kept
      {std::string("/fd\0\0garbage", 12), "/fd/"},               // the rest of a copied field
      {"/fd   ", "/fd/"},                                         // trailing blanks
      {"/fd  \x01rest", "/fd/"},
      {"/fd\x7f", "/fd/"},
      {"", "/"},
      {std::string("\0/fd", 4), "/"},
  };
  for (const auto& c : kCases) EXPECT_EQ(stats::FdDirectory(c.stored), c.directory) << c.stored;
}

TEST(FdSetupRecord, FourRawFieldsAtTheirOffsets) {
  std::vector<uint8_t> b(stats::kFdSetupRecordSize, 0x55);
  const char dir[] = "C:\\FD";
  std::copy(dir, dir + 5, b.begin() + 9406);
  b[9406 + 5] = 0;
  stats::FdSetupRecord r = stats::FdSetupRecord::Decode(b.data());
  EXPECT_EQ(r.systemDir.size(), 71u);
  EXPECT_EQ(r.sysopName.size(), 37u);
  EXPECT_EQ(r.systemName.size(), 50u);
  EXPECT_EQ(r.location.size(), 40u);
  // Decode hands over the fields raw at their full width, 71 bytes for systemDir, so whoever needs
  // the text must cut it at the zero first.
  EXPECT_EQ(stats::UpToFirstZero(r.systemDir), "C:\\FD");
  EXPECT_EQ(r.systemDir[6], '\x55');  // leftovers behind the zero come along
  EXPECT_EQ(r.location, std::string(40, '\x55'));
}

}  // namespace
