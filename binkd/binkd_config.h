// What kivobinkd takes from binkd's configuration: the log, its level and the
// node's names, following "include" (every other keyword is skipped). A value
// given twice counts as the last one read, as binkd does.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "binkd/config_words.h"
#include "platform/io_status.h"

namespace binkd {

struct BinkdConfig {
  std::string log;                // empty when none is given
  std::optional<int> loglevel;
  bool syslog = false;            // a "syslog" line
  std::string sysname, sysop, location;  // as binkd reads them (raw bytes)
  // Included files that could not be read: the name and the DOS number.
  std::vector<std::pair<std::string, uint16_t>> unreadableIncludes;
};

// Reads path and what it includes (at most 16 deep, so that a file including
// itself ends). The file itself unreadable: its DOS number, *config as far as
// it got.
platform::IoStatus ReadBinkdConfig(std::string_view path, const EnvironmentLookup& env, BinkdConfig* config);

// The same from a text, for the tests; includes are read from files.
void ReadBinkdConfigText(std::string_view text, const EnvironmentLookup& env, BinkdConfig* config);

}  // namespace binkd
