// Text charts of one counter of the history, in code page 437, for reports:
// a bar chart of one line per day and a one-line trend ("spark") of the same
// days. Both show the n days that end with last_day; a day without a history
// line is shown as missing, never as 0.
//
// Bar chart line, at most 79 columns:
//   Friday   03-07 ████████████████▌ 123
// the weekday (by language, as the report's @WEEKDAY@), the date as MM-DD, a
// bar of full blocks (DB) with a left half block (DD) as a finer end, scaled so
// that the largest value shown has the longest bar, and the value. A positive
// value always gets at least the half block; zero and negative values (a
// wrapped kilobyte counter) get no bar.
//
// Spark: one character per day, oldest first: blank for 0 or less, then light,
// medium and dark shade (B0, B1, B2) and the full block for the top quarter of
// the largest value shown; "." for a day without history.
//
// With no history at all, both are the text "no history yet".
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stats/calendar_day.h"
#include "stats/history_file.h"

namespace stats {

constexpr const char* kNoHistoryYet = "no history yet";
constexpr int kMaxChartDays = 62;
constexpr size_t kMaxChartWidth = 79;

// The counter that a chart name stands for: the suffix of its report macros
// (INBOUND, OUTBOUND, HUMANS, FILESIN, FILESOUT, GOODCON, BADCON, REQUESTS,
// KBIN, KBOUT).
std::optional<size_t> ChartCounterOf(std::string_view name);

std::vector<std::string> BarChartLines(const History& history, size_t counter, int days,
                                       const CalendarDay& last_day, std::string_view language);

std::string SparkText(const History& history, size_t counter, int days, const CalendarDay& last_day);

}  // namespace stats
