// kivobinkd --history: the days of binkd's log that kivo-history.csv lacks.
//
// A whole day is one that the log saw from its start to its end: every day
// after the log's first day (which may have begun before the log did) and
// before today (which is not over). Each becomes the line that kivo /UPDATE
// would have written for it from lastcall.fd, so that lines from the log and
// lines from updates agree; a day without calls is a day of zeros. The file is
// rewritten whole, in date order and atomically, keeping every line it had.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "binkd/call_log.h"
#include "platform/io_status.h"
#include "stats/history_file.h"

namespace binkd {

// The whole days of the log as history lines, oldest first.
std::vector<stats::HistoryDay> WholeDays(const CallLogResult& result, CalendarDay today);

// Adds the whole days that kivo-history.csv in the current directory (beside
// kivo.cfg) lacks, creating it when missing. *added: how many; when none, the
// file is not touched. *warnings: its damaged lines, which stay as they were.
platform::IoStatus FillHistory(const CallLogResult& result, CalendarDay today, size_t* added,
                               std::vector<std::string>* warnings);

}  // namespace binkd
