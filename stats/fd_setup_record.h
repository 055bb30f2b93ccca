// The four fields of the mailer's setup.fd that the system takes over when
// kivo.cfg is first created: record 0 of a file of 14699-byte records, each
// field a run of raw bytes taken as characters. The system never writes
// setup.fd; Encode exists for the tests and the sample generator.
//
//   9406  71 bytes  the mailer's system directory
//   10069 37 bytes  operator's name
//   11287 50 bytes  system name
//   11337 40 bytes  location
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io_status.h"

namespace stats {

constexpr size_t kFdSetupRecordSize = 14699;
constexpr const char* kFdSetupFileName = "setup.fd";

struct FdSetupField {
  size_t offset;
  size_t width;
};
inline constexpr FdSetupField kSetupSystemDir{9406, 71};
inline constexpr FdSetupField kSetupSysopName{10069, 37};
inline constexpr FdSetupField kSetupSystemName{11287, 50};
inline constexpr FdSetupField kSetupLocation{11337, 40};

struct FdSetupRecord {
  // Each holds all the bytes of its field (71, 37, 50, 40), zero bytes and
  // leftovers included: where the text inside ends is for the caller to decide.
  std::string systemDir;
  std::string sysopName;
  std::string systemName;
  std::string location;

  static FdSetupRecord Decode(const uint8_t* record);
  // Writes the four fields, each cut to its width and filled up with zero bytes;
  // the other bytes of the record are left as they are.
  void Encode(uint8_t* record) const;
};

// The text of a raw field up to its first zero byte.
std::string UpToFirstZero(std::string_view field);

// Opens path read-only and reads record 0. Missing: 2 (3 without its directory);
// shorter than one record: 100.
platform::IoStatus ReadFdSetupRecord(std::string_view path, FdSetupRecord* record);

}  // namespace stats
