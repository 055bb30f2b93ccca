// The weekly and monthly totals of kivo.cfg: /UPDATE adds yesterday's counters
// once a day, after resetting the week on a Monday and the month on the 1st;
// /RESET clears them by hand. Every step is a store of the whole record, and
// steps already stored stay stored when a later one fails.
#pragma once
#include "stats/outcome.h"
#include "stats/run_state.h"

namespace stats {

constexpr const char* kMsgAlreadyUpToDate = "Statistics is allready up to date!!";
constexpr const char* kScreenUpdated = "KIVO - Statistics updated.";
constexpr const char* kScreenWeekReset = "Week stats reset to 0";
constexpr const char* kScreenMonthReset = "Month stats reset to 0";

// /UPDATE, with the day of the month and of the week of the run's start.
Outcome RunUpdate(RunState& state);

enum class ResetWhich { kWeek, kMonth };
// /RESET W or /RESET M.
Outcome RunReset(RunState& state, ResetWhich which);

}  // namespace stats
