// The 61 report macros: their names in the fixed order of replacement (and of
// the /LIST screen), the values of one run, and the expansion of one template
// line.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "stats/last_call_record.h"
#include "stats/stat_counters.h"

namespace stats {

constexpr size_t kMacroCount = 61;
constexpr size_t kMaxLineLength = 255;

// "@LOS_NAME@" ... "@M_KBOUT@", in table order.
extern const std::array<const char*, kMacroCount> kMacroNames;

// What the values of a run are formed from.
struct MacroSources {
  LastCallRecord call;
  platform::LocalDateTime now;
  std::string language;
  std::string sysopName;
  std::string systemName;
  std::string location;
  StatCounters week;
  StatCounters month;
};

struct MacroTable {
  std::array<std::string, kMacroCount> values;  // values[i] belongs to kMacroNames[i]
};

MacroTable BuildMacroTable(const MacroSources& sources);

// Whether a template line is a comment: its very first character is ';'.
inline bool IsCommentLine(std::string_view line) { return !line.empty() && line[0] == ';'; }

// Replaces, macro by macro in table order, every reference to the name in the
// line by its value: the plain name, and its width forms "@NAME:W@" and
// "@NAME:-W@" (macro_reference.h), leftmost first in the order they stand.
// The search for a name goes on behind the value just inserted, so a value
// holding its own name never loops; later macros see the whole line. The line is kept to 255 characters: an insertion that would make
// it longer cuts it after the 255th.
std::string ExpandLine(std::string_view line, const MacroTable& table);

}  // namespace stats
