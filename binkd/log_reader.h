// Reads binkd's log files into a CallLog, each front to back in large blocks:
// memory stays the same whatever their size. A line is what ends in "\n" (a
// "\r" before it is dropped); blank lines are binkd's own (one comes before
// every start). Lines over 1 KB and lines that are not binkd's are skipped
// and counted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "binkd/call_log.h"
#include "platform/io_status.h"

namespace binkd {

constexpr size_t kMaxLogLine = 1024;

struct LogReadStats {
  uint64_t lines = 0;    // binkd's lines fed
  uint64_t skipped = 0;  // junk and overlong lines
  std::vector<std::string> truncated;  // compressed files that broke off
};

// Feeds every line of the file at path (".gz" read through zlib) to log. A file
// that cannot be opened or read returns its DOS number; log keeps what was fed.
platform::IoStatus ReadLogFile(std::string_view path, CallLog* log, LogReadStats* stats);

// The same over bytes already in memory, for the tests: the file's content
// with the same line rules.
void ReadLogText(std::string_view text, CallLog* log, LogReadStats* stats);

}  // namespace binkd
