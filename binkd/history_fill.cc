/*
 * Makes a history line for each day strictly between the log's first day and today, then merges in
 * those the history file lacks. Days are walked by serial number, so one missing from the result
 * still gets its line, of zeros.
 */
#include "binkd/history_fill.h"

#include "binkd/owned_file.h"

namespace binkd {

std::vector<stats::HistoryDay> WholeDays(const CallLogResult& result, CalendarDay today) {
  std::vector<stats::HistoryDay> days;
  if (result.days.empty()) return days;
  // With a log from 3 March and today 6 March, 4 and 5 March are whole. A log that starts
  // yesterday or today gives none.
  const int64_t first = stats::SerialOf(result.days.front().date) + 1;
  const int64_t last = stats::SerialOf(today) - 1;
  for (int64_t s = first; s <= last; ++s) {
    const stats::CalendarDay d = stats::DayOfSerial(s);
    days.push_back(stats::HistoryDayOf(d, result.Day(d).ToDayCounters().ToStatCounters()));
  }
  return days;
}

platform::IoStatus FillHistory(const CallLogResult& result, CalendarDay today, size_t* added,
                               std::vector<std::string>* warnings) {
  *added = 0;
  stats::History history;
  if (platform::IoStatus s = stats::ReadHistory(stats::kHistoryFileName, &history); !s.ok()) return s;
  *warnings = history.warnings;
  *added = stats::AddMissingDays(&history, WholeDays(result, today));
  if (*added == 0) return platform::IoStatus::Ok();
  const std::string text = stats::HistoryFileText(history);
  // *added is already set here, so it means nothing unless the status is ok.
  return ReplaceFile(".", stats::kHistoryFileName, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace binkd
