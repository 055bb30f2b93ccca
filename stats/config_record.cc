/*
 * Gives typed access to the configuration record, kept as one byte array, and moves it to and from
 * disk whole. Each getter and setter works on the bytes at a field's offset, so bytes no setter
 * touches return to disk unchanged. ConfigFile does the reading and writing on an open file, and
 * the free functions wrap it in an open and a close. A change reaches the disk only when the
 * record is stored.
 */
#include "stats/config_record.h"

#include "msgbase/text_date.h"

namespace stats {
namespace {

// The offset just behind a text field, counting its length byte: kLogFileName gives 31 + 30 + 1 =
// 62, where kDailyCtlFile starts. Changing a capacity or an offset alone therefore stops the
// build.
constexpr size_t End(TextField f) { return f.offset + f.capacity + 1; }

// The record has no gaps: every field starts where the one before it ends.
static_assert(kFdSystemDir.offset == 0);
static_assert(End(kFdSystemDir) == kLogFileName.offset);
static_assert(End(kLogFileName) == kDailyCtlFile.offset);
static_assert(End(kDailyCtlFile) == kWeeklyCtlFile.offset);
static_assert(End(kWeeklyCtlFile) == kMonthlyCtlFile.offset);
static_assert(End(kMonthlyCtlFile) == kDailyOutFile.offset);
static_assert(End(kDailyOutFile) == kWeeklyOutFile.offset);
static_assert(End(kWeeklyOutFile) == kMonthlyOutFile.offset);
static_assert(End(kMonthlyOutFile) == kSoundOnError.offset);
static_assert(End(kSoundOnError) == kBbsSystem.offset);
static_assert(End(kBbsSystem) == kLanguage.offset);
static_assert(End(kLanguage) == kColorName.offset);
static_assert(End(kColorName) == kColorNumberOffset);
static_assert(kColorNumberOffset + 2 == kSystemName.offset);
static_assert(End(kSystemName) == kSysopName.offset);
static_assert(End(kSysopName) == kLocation.offset);
static_assert(End(kLocation) == kLastUpdateDayOffset);
static_assert(kLastUpdateDayOffset + 2 == kCounterTextsOffset);
// 469 + 20 * 256 = 5589.
static_assert(kCounterTextsOffset + kCounterTextCount * (kCounterTextCapacity + 1) ==
              kWeekCountersOffset);
static_assert(kWeekCountersOffset + kStatCountersSize == kMonthCountersOffset);
static_assert(kMonthCountersOffset + kStatCountersSize == kExtendedInfo.offset);
static_assert(End(kExtendedInfo) == kEnabled.offset);
static_assert(End(kEnabled) == kFromName.offset);
static_assert(End(kFromName) == kToName.offset);
static_assert(End(kToName) == kSubject.offset);
static_assert(End(kSubject) == kFileToPost.offset);
static_assert(End(kFileToPost) == kBaseType.offset);
static_assert(End(kBaseType) == kMessageType.offset);
static_assert(End(kMessageType) == kPrivateFlag.offset);
static_assert(End(kPrivateFlag) == kEchoFlag.offset);
static_assert(End(kEchoFlag) == kDeleteFlag.offset);
static_assert(End(kDeleteFlag) == kOrigAddress.offset);
static_assert(End(kOrigAddress) == kPostCommandLine.offset);
static_assert(End(kPostCommandLine) == kDestAddress.offset);
// The last field has to end exactly at the record size: 8957 + 256 = 9213.
static_assert(End(kDestAddress) == kConfigRecordSize);

// Element 10, the first month text, lies at 469 + 10 * 256 = 3029. k is not checked here; the
// callers do that.
constexpr size_t CounterTextOffset(size_t k) {
  return kCounterTextsOffset + k * (kCounterTextCapacity + 1);
}

}  // namespace

ConfigRecord::ConfigRecord() { bytes_.fill(0); }

// Builds on the zeroed record, so a field not named here is an empty text or 0, including the last
// update day, which then marks a new record. The file to post has the same name as the daily
// report file, so the two defaults belong together.
ConfigRecord ConfigRecord::Defaults() {
  ConfigRecord r;
  r.SetText(kLogFileName, "kivo.log");
  r.SetText(kDailyCtlFile, "kivo.ctl");
  r.SetText(kWeeklyCtlFile, "weekly.ctl");
  r.SetText(kMonthlyCtlFile, "monthly.ctl");
  r.SetText(kDailyOutFile, "kivo.txt");
  r.SetText(kWeeklyOutFile, "weekly.txt");
  r.SetText(kMonthlyOutFile, "monthly.txt");
  r.SetText(kSoundOnError, "YES");
  r.SetText(kBbsSystem, "NONE");
  r.SetText(kLanguage, "ENGLISH");
  r.set_colorNumber(7);
  r.SetText(kEnabled, "NO");
  r.SetText(kFromName, "KIVO");
  r.SetText(kToName, "All");
  r.SetText(kSubject, "Daily FD statistics");
  r.SetText(kFileToPost, "kivo.txt");
  r.SetText(kBaseType, "Hudson");
  r.SetText(kMessageType, "Echomail");
  r.SetText(kPrivateFlag, "NO");
  r.SetText(kEchoFlag, "NO");
  r.SetText(kDeleteFlag, "NO");
  return r;
}

std::string ConfigRecord::Text(TextField field) const {
  return msgbase::GetPascalText(bytes_.data() + field.offset, field.capacity);
}

// The field's own capacity goes along as the limit, which keeps a long value from running into the
// next field.
void ConfigRecord::SetText(TextField field, std::string_view value) {
  msgbase::PutPascalText(bytes_.data() + field.offset, field.capacity, value);
}

int16_t ConfigRecord::colorNumber() const { return msgbase::GetI16(bytes_.data() + kColorNumberOffset); }
void ConfigRecord::set_colorNumber(int16_t value) {
  msgbase::PutI16(bytes_.data() + kColorNumberOffset, value);
}

// This number lies at an odd offset, 467, so it is read through GetI16 and not through a cast
// pointer.
int16_t ConfigRecord::lastUpdateDay() const {
  return msgbase::GetI16(bytes_.data() + kLastUpdateDayOffset);
}
void ConfigRecord::set_lastUpdateDay(int16_t value) {
  msgbase::PutI16(bytes_.data() + kLastUpdateDayOffset, value);
}

// Returns a copy: changed counters are not in the record until set_weekCounters puts them back.
// The month's counters work the same way.
StatCounters ConfigRecord::weekCounters() const {
  return StatCounters::Read(bytes_.data() + kWeekCountersOffset);
}
void ConfigRecord::set_weekCounters(const StatCounters& counters) {
  counters.Write(bytes_.data() + kWeekCountersOffset);
}
StatCounters ConfigRecord::monthCounters() const {
  return StatCounters::Read(bytes_.data() + kMonthCountersOffset);
}
void ConfigRecord::set_monthCounters(const StatCounters& counters) {
  counters.Write(bytes_.data() + kMonthCountersOffset);
}

std::string ConfigRecord::CounterTextAt(size_t k) const {
  // An index out of range reads as an empty text.
  if (k >= kCounterTextCount) return std::string();
  return msgbase::GetPascalText(bytes_.data() + CounterTextOffset(k), kCounterTextCapacity);
}

void ConfigRecord::SetCounterTextAt(size_t k, std::string_view value) {
  // Index 20 would land at offset 5589 and overwrite the week counters, so such a call does
  // nothing.
  if (k >= kCounterTextCount) return;
  msgbase::PutPascalText(bytes_.data() + CounterTextOffset(k), kCounterTextCapacity, value);
}

platform::IoStatus ConfigFile::Open(std::string_view path) {
  return file_.Open(path, platform::kOpenReadWrite);
}

platform::IoStatus ConfigFile::Load(ConfigRecord* record) {
  // Both Load and Store go to the start first, so they can follow each other in any order on one
  // open file. Without this, a Store after a Load would write behind the record.
  if (auto s = file_.Seek(0); !s.ok()) return s;
  // Reads straight into the caller's record, so its contents count only when the status is ok.
  return file_.ReadExact(record->mutable_bytes(), kConfigRecordSize);
}

platform::IoStatus ConfigFile::Store(const ConfigRecord& record) {
  if (auto s = file_.Seek(0); !s.ok()) return s;
  return file_.Write(record.bytes(), kConfigRecordSize);
}

platform::IoStatus LoadConfigRecord(std::string_view path, ConfigRecord* record) {
  ConfigFile f;
  if (auto s = f.Open(path); !s.ok()) return s;
  if (auto s = f.Load(record); !s.ok()) return s;
  return f.Close();
}

platform::IoStatus StoreConfigRecord(std::string_view path, const ConfigRecord& record) {
  ConfigFile f;
  if (auto s = f.Open(path); !s.ok()) return s;
  if (auto s = f.Store(record); !s.ok()) return s;
  // A failed close is passed on, so ok means that opening, writing and closing all succeeded.
  return f.Close();
}

// Uses File directly because ConfigFile opens only existing files. Whatever the file held before
// is lost, so an existing configuration is updated with StoreConfigRecord instead.
platform::IoStatus CreateConfigRecord(std::string_view path, const ConfigRecord& record) {
  platform::File f;
  if (auto s = f.Create(path); !s.ok()) return s;
  if (auto s = f.Write(record.bytes(), kConfigRecordSize); !s.ok()) return s;
  return f.Close();
}

}  // namespace stats
