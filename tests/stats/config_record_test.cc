/*
 * Pins the byte layout of the configuration record and the way it moves between memory and disk.
 * ConfigRecord is an image of fixed size whose accessors read and write bytes in place: texts as a
 * length byte plus fixed room, numbers as little-endian 16-bit values. ConfigFile opens a file,
 * loads the record and stores it back over the same bytes, while LoadConfigRecord and
 * CreateConfigRecord do the whole job from a path. The file tests work in a temporary directory
 * and compare raw bytes, so a change of layout fails here.
 */
#include "stats/config_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using stats::ConfigRecord;
using stats::TextField;

// Where each field must lie on disk, written independently of the header's
// constants as the record's documented layout.
struct Placed {
  const char* name;
  TextField field;
  size_t offset;
  // Room for characters without the length byte, so a field takes one byte more: logFileName
  // starts at 31 because fdSystemDir fills 0 to 30.
  size_t capacity;
};

TEST(ConfigRecord, EveryTextFieldLiesAtItsOffsetWithItsRoom) {
  const Placed kLayout[] = {
      {"fdSystemDir", stats::kFdSystemDir, 0, 30},     {"logFileName", stats::kLogFileName, 31, 30},
      {"dailyCtlFile", stats::kDailyCtlFile, 62, 30},  {"weeklyCtlFile", stats::kWeeklyCtlFile, 93, 30},
      {"monthlyCtlFile", stats::kMonthlyCtlFile, 124, 30},
      {"dailyOutFile", stats::kDailyOutFile, 155, 30}, {"weeklyOutFile", stats::kWeeklyOutFile, 186, 30},
      {"monthlyOutFile", stats::kMonthlyOutFile, 217, 30},
      {"soundOnError", stats::kSoundOnError, 248, 30}, {"bbsSystem", stats::kBbsSystem, 279, 30},
      {"language", stats::kLanguage, 310, 30},         {"colorName", stats::kColorName, 341, 30},
      {"systemName", stats::kSystemName, 374, 30},     {"sysopName", stats::kSysopName, 405, 30},
      {"location", stats::kLocation, 436, 30},         {"extendedInfo", stats::kExtendedInfo, 5629, 255},
      {"enabled", stats::kEnabled, 5885, 255},         {"fromName", stats::kFromName, 6141, 255},
      {"toName", stats::kToName, 6397, 255},           {"subject", stats::kSubject, 6653, 255},
      {"fileToPost", stats::kFileToPost, 6909, 255},   {"baseType", stats::kBaseType, 7165, 255},
      {"messageType", stats::kMessageType, 7421, 255}, {"privateFlag", stats::kPrivateFlag, 7677, 255},
      {"echoFlag", stats::kEchoFlag, 7933, 255},       {"deleteFlag", stats::kDeleteFlag, 8189, 255},
      {"origAddress", stats::kOrigAddress, 8445, 255}, {"postCommandLine", stats::kPostCommandLine, 8701, 255},
      {"destAddress", stats::kDestAddress, 8957, 255},
  };
  for (const Placed& p : kLayout) {
    SCOPED_TRACE(p.name);
    // A new record for each field leaves all other bytes at 0, which lets the loop below spot a
    // write outside the field.
    ConfigRecord r;
    // Twenty characters too many force the cut. For the wide fields the room is 255, the largest
    // value a length byte can hold.
    const std::string full(p.capacity + 20, 'x');
    r.SetText(p.field, full);
    // Length byte at the offset, the value cut to the room, nothing outside the field.
    EXPECT_EQ(r.bytes()[p.offset], p.capacity);
    for (size_t i = 0; i < stats::kConfigRecordSize; ++i) {
      bool inside = i > p.offset && i <= p.offset + p.capacity;
      // ASSERT ends the test at the first wrong byte; one misplaced field would otherwise report a
      // failure for hundreds of them.
      ASSERT_EQ(r.bytes()[i], inside ? 'x' : (i == p.offset ? p.capacity : 0)) << "byte " << i;
    }
    EXPECT_EQ(r.Text(p.field), std::string(p.capacity, 'x'));
  }
}

// The numbers fill the gaps between the texts: colour at 372, last update day at 467, twenty
// counter texts of 256 bytes from 469, ten week counters from 5589 and ten month counters from
// 5609. The last counter text starts at 469 + 19 * 256 = 5333 and ends right before the week
// counters. 0x0104 has two different bytes, so a swapped order shows.
TEST(ConfigRecord, NumbersAndCountersAreLittleEndianAtTheirOffsets) {
  ConfigRecord r;
  r.set_colorNumber(0x0104);
  r.set_lastUpdateDay(31);
  stats::StatCounters week, month;
  for (size_t i = 0; i < stats::kCounterCount; ++i) {
    week[i] = static_cast<int16_t>(i + 1);
    month[i] = static_cast<int16_t>(-1 - static_cast<int>(i));
  }
  r.set_weekCounters(week);
  r.set_monthCounters(month);
  r.SetCounterTextAt(0, "12");
  r.SetCounterTextAt(19, "-7");
  const uint8_t* b = r.bytes();
  EXPECT_EQ(b[372], 0x04);
  EXPECT_EQ(b[373], 0x01);
  EXPECT_EQ(b[467], 31);
  EXPECT_EQ(b[468], 0);
  EXPECT_EQ(b[5589], 1);        // week inbound calls
  EXPECT_EQ(b[5589 + 18], 10);  // week kilobytes out
  EXPECT_EQ(b[5609], 0xFF);     // month inbound calls, -1
  EXPECT_EQ(b[5610], 0xFF);
  EXPECT_EQ(b[469], 2);  // counterTexts[0]
  EXPECT_EQ(b[470], '1');
  EXPECT_EQ(b[469 + 19 * 256], 2);  // counterTexts[19]
  EXPECT_EQ(b[469 + 19 * 256 + 1], '-');
  EXPECT_EQ(r.weekCounters(), week);
  EXPECT_EQ(r.monthCounters(), month);
  EXPECT_EQ(r.CounterTextAt(19), "-7");
}

// Only the length byte decides where a value ends. "EN" overwrites two letters of "SWEDISH" and
// sets the length to 2; the other five letters stay in the record.
TEST(ConfigRecord, WritingAShorterTextKeepsTheRoomBehindIt) {
  ConfigRecord r;
  r.SetText(stats::kLanguage, "SWEDISH");
  r.SetText(stats::kLanguage, "EN");
  EXPECT_EQ(r.Text(stats::kLanguage), "EN");
  const uint8_t* room = r.bytes() + stats::kLanguage.offset + 1;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(room), 7), "ENEDISH");
}

TEST(ConfigRecord, ALengthByteAboveTheRoomReadsAsTheWholeRoom) {
  ConfigRecord r;
  // Writes the length byte directly, because SetText cuts to the room and could not produce 200 in
  // a field of 30.
  r.mutable_bytes()[stats::kSoundOnError.offset] = 200;
  EXPECT_EQ(r.Text(stats::kSoundOnError).size(), 30u);
}

TEST(ConfigRecord, OnlyExactUpperCaseYesCountsAsYes) {
  ConfigRecord r;
  for (const char* v : {"yes", "Yes", "YES ", " YES", "Y", ""}) {
    r.SetText(stats::kSoundOnError, v);
    EXPECT_FALSE(r.IsYes(stats::kSoundOnError)) << v;
  }
  r.SetText(stats::kSoundOnError, "YES");
  EXPECT_TRUE(r.IsYes(stats::kSoundOnError));
}

TEST(ConfigRecord, DefaultsAreTheValuesOfANewFile) {
  ConfigRecord r = ConfigRecord::Defaults();
  struct Want {
    TextField field;
    const char* value;
  };
  const Want kWant[] = {
      {stats::kFdSystemDir, ""},         {stats::kLogFileName, "kivo.log"},
      {stats::kDailyCtlFile, "kivo.ctl"}, {stats::kWeeklyCtlFile, "weekly.ctl"},
      {stats::kMonthlyCtlFile, "monthly.ctl"}, {stats::kDailyOutFile, "kivo.txt"},
      {stats::kWeeklyOutFile, "weekly.txt"},   {stats::kMonthlyOutFile, "monthly.txt"},
      {stats::kSoundOnError, "YES"},     {stats::kBbsSystem, "NONE"},
      {stats::kLanguage, "ENGLISH"},     {stats::kColorName, ""},
      {stats::kSystemName, ""},          {stats::kExtendedInfo, ""},
      {stats::kEnabled, "NO"},           {stats::kFromName, "KIVO"},
      {stats::kToName, "All"},           {stats::kSubject, "Daily FD statistics"},
      {stats::kFileToPost, "kivo.txt"},  {stats::kBaseType, "Hudson"},
      {stats::kMessageType, "Echomail"}, {stats::kPrivateFlag, "NO"},
      {stats::kEchoFlag, "NO"},          {stats::kDeleteFlag, "NO"},
      {stats::kOrigAddress, ""},         {stats::kPostCommandLine, ""},
      {stats::kDestAddress, ""},
  };
  // kSysopName and kLocation are not in the table; the count of nonzero bytes below covers them,
  // since a value in either would raise it.
  for (const Want& w : kWant) EXPECT_EQ(r.Text(w.field), w.value) << "offset " << w.field.offset;
  EXPECT_EQ(r.colorNumber(), 7);
  EXPECT_EQ(r.lastUpdateDay(), 0);
  EXPECT_EQ(r.weekCounters(), stats::StatCounters{});
  // Every byte that no value sets is 0: the room behind each value too.
  size_t nonzero = 0;
  for (size_t i = 0; i < stats::kConfigRecordSize; ++i) nonzero += r.bytes()[i] != 0;
  size_t expected = 1;  // the colour number's low byte
  for (const Want& w : kWant) {
    size_t n = std::string(w.value).size();
    // A text of n characters makes n + 1 nonzero bytes, its length byte included: "kivo.log" adds
    // 9. An empty text adds none, as its length byte is 0 too.
    expected += n ? n + 1 : 0;
  }
  EXPECT_EQ(nonzero, expected);
}

TEST(ConfigFile, StoreWritesTheWholeRecordBackAndKeepsBytesBehindIt) {
  kivo_test::TempDir dir;
  const std::string path = dir.Sub("KIVO.CFG");  // found as kivo.cfg, any case
  std::vector<uint8_t> bytes(stats::kConfigRecordSize + 5);
  // Stepping by 7 gives 256 different bytes before the pattern repeats, so data shifted by a few
  // bytes cannot pass as equal.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  kivo_test::WriteBytes(path, bytes);

  stats::ConfigFile f;
  ASSERT_TRUE(f.Open(dir.Sub("kivo.cfg")).ok());
  ConfigRecord r;
  ASSERT_TRUE(f.Load(&r).ok());
  EXPECT_TRUE(std::equal(r.bytes(), r.bytes() + stats::kConfigRecordSize, bytes.begin()));
  r.set_lastUpdateDay(9);
  // Store comes after Load on the same open file and must still write from the start of the file,
  // not behind the record just read.
  ASSERT_TRUE(f.Store(r).ok());
  ASSERT_TRUE(f.Close().ok());

  std::vector<uint8_t> after = kivo_test::ReadBytes(path);
  // The day takes two bytes, so the high byte of the old pattern must become 0. All others, the
  // five behind the record included, stay.
  bytes[467] = 9;
  bytes[468] = 0;
  EXPECT_EQ(after, bytes);
}

// The three codes tell the causes apart: 2 for a missing file, 3 for a missing directory, 100 for
// a file that ends before the record does. One byte too few is enough for 100.
TEST(ConfigFile, ShortOrMissingFilesFailWithTheirErrorNumbers) {
  kivo_test::TempDir dir;
  ConfigRecord r;
  EXPECT_EQ(stats::LoadConfigRecord(dir.Sub("kivo.cfg"), &r).code(), 2);
  EXPECT_EQ(stats::LoadConfigRecord(dir.Sub("no/kivo.cfg"), &r).code(), 3);
  kivo_test::WriteBytes(dir.Sub("kivo.cfg"), std::vector<uint8_t>(stats::kConfigRecordSize - 1, 1));
  EXPECT_EQ(stats::LoadConfigRecord(dir.Sub("kivo.cfg"), &r).code(), 100);
}

TEST(ConfigFile, CreateWritesExactlyOneRecord) {
  kivo_test::TempDir dir;
  // The old file is longer than a record, so creating must cut it off; overwriting alone would
  // leave 20000 bytes.
  kivo_test::WriteBytes(dir.Sub("kivo.cfg"), std::vector<uint8_t>(20000, 0xAA));
  ConfigRecord r = ConfigRecord::Defaults();
  r.SetText(stats::kSysopName, "Sam");
  ASSERT_TRUE(stats::CreateConfigRecord(dir.Sub("kivo.cfg"), r).ok());
  ConfigRecord back;
  ASSERT_TRUE(stats::LoadConfigRecord(dir.Sub("kivo.cfg"), &back).ok());
  EXPECT_EQ(back, r);
  EXPECT_EQ(kivo_test::ReadBytes(dir.Sub("kivo.cfg")).size(), stats::kConfigRecordSize);
}

}  // namespace
