/*
 * Moves four fixed-width text fields between a raw setup record and strings. ReadFdSetupRecord
 * fills a buffer with one whole record before it calls Decode, so a failed open or read leaves
 * *record untouched. Encode is the way back and uses the same field constants.
 */
#include "stats/fd_setup_record.h"

#include <vector>

#include "platform/file.h"

namespace stats {
namespace {

// Field and PutField check no bounds, so these keep the fields apart and inside the record; the
// system name ends at 11287 + 50 = 11337, just where the location begins.
static_assert(kSetupSystemDir.offset + kSetupSystemDir.width <= kSetupSysopName.offset);
static_assert(kSetupSysopName.offset + kSetupSysopName.width <= kSetupSystemName.offset);
static_assert(kSetupSystemName.offset + kSetupSystemName.width == kSetupLocation.offset);
static_assert(kSetupLocation.offset + kSetupLocation.width <= kFdSetupRecordSize);

std::string Field(const uint8_t* record, FdSetupField f) {
  return std::string(reinterpret_cast<const char*>(record + f.offset), f.width);
}

void PutField(uint8_t* record, FdSetupField f, std::string_view value) {
  // Runs over the full width, so a short value also wipes the old tail.
  for (size_t i = 0; i < f.width; ++i) {
    record[f.offset + i] = i < value.size() ? static_cast<uint8_t>(value[i]) : 0;
  }
}

}  // namespace

FdSetupRecord FdSetupRecord::Decode(const uint8_t* record) {
  FdSetupRecord r;
  r.systemDir = Field(record, kSetupSystemDir);
  r.sysopName = Field(record, kSetupSysopName);
  r.systemName = Field(record, kSetupSystemName);
  r.location = Field(record, kSetupLocation);
  return r;
}

void FdSetupRecord::Encode(uint8_t* record) const {
  PutField(record, kSetupSystemDir, systemDir);
  PutField(record, kSetupSysopName, sysopName);
  PutField(record, kSetupSystemName, systemName);
  PutField(record, kSetupLocation, location);
}

std::string UpToFirstZero(std::string_view field) {
  size_t zero = field.find('\0');
  return std::string(zero == std::string_view::npos ? field : field.substr(0, zero));
}

platform::IoStatus ReadFdSetupRecord(std::string_view path, FdSetupRecord* record) {
  platform::File f;
  if (auto s = f.Open(path, platform::kOpenRead); !s.ok()) return s;
  std::vector<uint8_t> bytes(kFdSetupRecordSize);
  if (auto s = f.ReadExact(bytes.data(), bytes.size()); !s.ok()) return s;
  *record = FdSetupRecord::Decode(bytes.data());
  // A failed close is returned although *record is already filled.
  return f.Close();
}

}  // namespace stats
