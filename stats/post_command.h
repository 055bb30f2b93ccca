// /POST: when the posting is enabled, logs it and runs kivopost with the
// stored command line, waiting for it and ignoring how it ends; then, always,
// creates the mailer's rescan signal file fdrescan.now.
#pragma once
#include <string>
#include <vector>

#include "stats/outcome.h"
#include "stats/run_state.h"

namespace stats {

constexpr const char* kLogPostingPrefix = " Posting daily stats in ";  // + baseType + " base."
constexpr const char* kRescanFileName = "fdrescan.now";

// The posting tool: "kivopost" or "kivopost.exe" (any case) in the current
// directory, else beside the running program. Empty when there is none.
std::string FindPostingTool();

// The stored line split at blanks: the arguments kivopost gets, whole.
std::vector<std::string> PostingArguments(const std::string& command_line);

Outcome RunPost(RunState& state);

}  // namespace stats
