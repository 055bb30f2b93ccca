// kivo.cfg: the one 9213-byte record that kivo and kivocfg share.
//
// The record is kept in memory as its exact bytes, and every field is read and
// written at its offset, so that fields a program does not use go back to disk
// byte for byte. Text fields are text[N]: a length byte and a room of N bytes;
// writing cuts the value to N characters and leaves the room's bytes behind the
// value as they were. Numbers are little-endian int16.
//
// Typical use:
//   stats::ConfigFile cfg;
//   if (!cfg.Open("kivo.cfg").ok()) ...          // missing: the start-up message
//   stats::ConfigRecord rec;
//   if (auto s = cfg.Load(&rec); !s.ok()) ...     // short file: 100
//   rec.SetText(stats::kLanguage, "SWEDISH");
//   cfg.Store(rec);
// or, for a program that loads once and stores once, LoadConfigRecord and
// StoreConfigRecord; a new file with the creation values: ConfigRecord::Defaults()
// and CreateConfigRecord.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/io_status.h"
#include "stats/stat_counters.h"

namespace stats {

constexpr size_t kConfigRecordSize = 9213;
constexpr const char* kConfigFileName = "kivo.cfg";

// Where a text[N] field lies in the record.
struct TextField {
  size_t offset;
  size_t capacity;  // N; the field takes N + 1 bytes
};

// Paths and options.
inline constexpr TextField kFdSystemDir{0, 30};      // FrontDoor's system directory
inline constexpr TextField kLogFileName{31, 30};     // activity log
inline constexpr TextField kDailyCtlFile{62, 30};    // default report template
inline constexpr TextField kWeeklyCtlFile{93, 30};   // stored and shown only
inline constexpr TextField kMonthlyCtlFile{124, 30}; // stored and shown only
inline constexpr TextField kDailyOutFile{155, 30};   // default report file
inline constexpr TextField kWeeklyOutFile{186, 30};  // stored and shown only
inline constexpr TextField kMonthlyOutFile{217, 30}; // stored and shown only
inline constexpr TextField kSoundOnError{248, 30};   // "YES": beep on an error report
inline constexpr TextField kBbsSystem{279, 30};      // "NONE" or "RA"
inline constexpr TextField kLanguage{310, 30};       // "ENGLISH" or "SWEDISH"
inline constexpr TextField kColorName{341, 30};      // "WHITE", "RED" or "BLUE"
constexpr size_t kColorNumberOffset = 372;          // int16: 7, 4 or 1
// Site texts.
inline constexpr TextField kSystemName{374, 30};
inline constexpr TextField kSysopName{405, 30};
inline constexpr TextField kLocation{436, 30};
// Statistics.
constexpr size_t kLastUpdateDayOffset = 467;        // int16, day of the month 1..31, 0 new
constexpr size_t kCounterTextsOffset = 469;         // 20 x text[255]
constexpr size_t kCounterTextCount = 20;            // 10 week texts, then 10 month texts
constexpr size_t kCounterTextCapacity = 255;
constexpr size_t kWeekCountersOffset = 5589;        // StatCounters
constexpr size_t kMonthCountersOffset = 5609;       // StatCounters
// The posting definition (the daily posting), all text[255].
inline constexpr TextField kExtendedInfo{5629, 255};   // board number or area path
inline constexpr TextField kEnabled{5885, 255};        // "YES": /POST posts
inline constexpr TextField kFromName{6141, 255};
inline constexpr TextField kToName{6397, 255};
inline constexpr TextField kSubject{6653, 255};
inline constexpr TextField kFileToPost{6909, 255};
inline constexpr TextField kBaseType{7165, 255};       // "Hudson", "JAM", "*.msg", "Squish", "Easycom"
inline constexpr TextField kMessageType{7421, 255};    // "Echomail", "Netmail", "Local"
inline constexpr TextField kPrivateFlag{7677, 255};
inline constexpr TextField kEchoFlag{7933, 255};
inline constexpr TextField kDeleteFlag{8189, 255};
inline constexpr TextField kOrigAddress{8445, 255};
inline constexpr TextField kPostCommandLine{8701, 255};
inline constexpr TextField kDestAddress{8957, 255};

// The record in memory: its 9213 bytes, with typed access to every field.
class ConfigRecord {
 public:
  // Every byte 0: empty texts, zero numbers.
  ConfigRecord();

  // The values of a newly created file: the file names, options and posting
  // fields of a first run; every other byte 0. The four fields taken from the
  // mailer's setup (fdSystemDir, systemName, sysopName, location) stay empty
  // for the caller to fill.
  static ConfigRecord Defaults();

  std::string Text(TextField field) const;
  // Cuts value to the field's capacity; bytes behind it keep what they held.
  void SetText(TextField field, std::string_view value);
  // An option counts as set only when it holds exactly "YES" (case matters).
  bool IsYes(TextField field) const { return Text(field) == "YES"; }

  int16_t colorNumber() const;
  void set_colorNumber(int16_t value);
  int16_t lastUpdateDay() const;
  void set_lastUpdateDay(int16_t value);

  StatCounters weekCounters() const;
  void set_weekCounters(const StatCounters& counters);
  StatCounters monthCounters() const;
  void set_monthCounters(const StatCounters& counters);

  // counterTexts element k, 0..19: 0..9 the week's counters, 10..19 the month's.
  std::string CounterTextAt(size_t k) const;
  void SetCounterTextAt(size_t k, std::string_view value);

  const uint8_t* bytes() const { return bytes_.data(); }
  uint8_t* mutable_bytes() { return bytes_.data(); }
  bool operator==(const ConfigRecord&) const = default;

 private:
  std::array<uint8_t, kConfigRecordSize> bytes_;
};

// kivo.cfg held open for reading and writing, as a file of one record.
class ConfigFile {
 public:
  // Opens the existing file read-write (name found ignoring case). Missing: 2.
  platform::IoStatus Open(std::string_view path);
  // Reads record 0. A file shorter than one record: 100. Bytes behind it are ignored.
  platform::IoStatus Load(ConfigRecord* record);
  // Writes the whole record at record 0.
  platform::IoStatus Store(const ConfigRecord& record);
  platform::IoStatus Close() { return file_.Close(); }
  bool is_open() const { return file_.is_open(); }

 private:
  platform::File file_;
};

// Open, read record 0, close.
platform::IoStatus LoadConfigRecord(std::string_view path, ConfigRecord* record);
// Writes the record over record 0 of the existing file.
platform::IoStatus StoreConfigRecord(std::string_view path, const ConfigRecord& record);
// Creates the file (emptying one that exists) holding just this record.
platform::IoStatus CreateConfigRecord(std::string_view path, const ConfigRecord& record);

}  // namespace stats
