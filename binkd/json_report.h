// The --json output: today's and yesterday's counters and the two remotes as
// lastcall.fd holds them, names and locations in UTF-8.
#pragma once
#include <string>

#include "binkd/day_tally.h"
#include "stats/last_call_record.h"

namespace binkd {

std::string JsonReport(const stats::LastCallRecord& record, CalendarDay today);

}  // namespace binkd
