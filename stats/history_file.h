// kivo-history.csv, the day-by-day history beside kivo.cfg: one line per day
// with that day's ten counters, oldest first, after a header line:
//
//   date,inbound,outbound,humans,files_in,files_out,good,bad,requests,kb_in,kb_out
//   2026-12-23,31,18,11,64,22,45,4,9,9876,4567
//
// Lines end with LF (a CR before it is taken as part of the line end). kivo
// /UPDATE appends one line per update in one write; the binkd side may rewrite
// the file whole. A reader skips a damaged line with a warning that names it:
// a wrong number of fields, a field that is no decimal number (a leading "-" is
// allowed: the kilobyte counters wrap at 16 bits), or a date that is not after
// the line before.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_status.h"
#include "stats/calendar_day.h"
#include "stats/stat_counters.h"

namespace stats {

constexpr const char* kHistoryFileName = "kivo-history.csv";
constexpr const char* kHistoryHeader =
    "date,inbound,outbound,humans,files_in,files_out,good,bad,requests,kb_in,kb_out";

struct HistoryDay {
  CalendarDay day;
  std::array<int64_t, kCounterCount> values{};  // in counter order

  bool operator==(const HistoryDay&) const = default;
};

HistoryDay HistoryDayOf(const CalendarDay& day, const StatCounters& counters);

// A damaged line as it stood, kept for a rewrite of the file.
struct DamagedLine {
  size_t after = 0;  // how many good lines stand before it
  std::string text;  // without its line end
};

struct History {
  std::vector<HistoryDay> days;       // strictly rising dates
  std::vector<std::string> warnings;  // "kivo-history.csv line 4: ..."
  std::vector<DamagedLine> damaged;   // in file order

  // The line of that day, or null.
  const HistoryDay* Find(const CalendarDay& day) const;
};

// Adds the days that the history lacks, in date order; days it has keep their
// values, and damaged lines stay behind the good line they followed. Returns
// how many days were added.
size_t AddMissingDays(History* history, const std::vector<HistoryDay>& more);

// The whole file: the header, then every line of the history, each ended by LF.
std::string HistoryFileText(const History& history);

// The day's line, without its line end.
std::string HistoryLine(const HistoryDay& day);

// The lines of a history file's text; name goes into the warnings.
History ParseHistory(std::string_view text, std::string_view name);

// Reads and parses the file. A missing file is an empty history, not an error;
// any other failure to read leaves *history empty and returns the error.
platform::IoStatus ReadHistory(std::string_view path, History* history);

// Appends the day's line to the file in one write, with the header line first
// when the file is new or empty. A day that is not after every day already in
// the file is not written (*appended false): no day is ever there twice, and
// the file stays in date order. A write that fails cuts the file back to its
// old size. *history receives what the file held before.
platform::IoStatus AppendHistoryDay(std::string_view path, const HistoryDay& day, History* history,
                                    bool* appended);

}  // namespace stats
