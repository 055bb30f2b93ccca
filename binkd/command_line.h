// kivobinkd's command line:
//   kivobinkd [-c CONFIG] [-l LOG]... [-d DIR] [--today YYYY-MM-DD] [--json] [--history]
//   kivobinkd -h | --help | --version
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "binkd/day_tally.h"

namespace binkd {

inline constexpr const char kDefaultConfig[] = "/etc/binkd/binkd.cfg";

struct Options {
  std::string config = kDefaultConfig;
  std::vector<std::string> logs;  // -l, in the order given
  std::optional<std::string> dir;
  std::optional<CalendarDay> today;
  bool json = false;
  bool history = false;  // also fill kivo-history.csv with the log's whole days
  bool help = false;
  bool version = false;
};

// False with *error set for an unknown option, a missing value or a date that
// is not a real YYYY-MM-DD.
bool ParseCommandLine(const std::vector<std::string>& args, Options* options, std::string* error);

// "YYYY-MM-DD" of a real date.
bool ParseDate(const std::string& text, CalendarDay* day);

}  // namespace binkd
