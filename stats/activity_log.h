// kivo's activity log: a text file named by logFileName, one event per line,
// lines ended by CR LF, only ever appended to. kivo never creates it (the
// editor does): each line is written by opening the existing file, appending,
// and closing it again.
//
// Line form: a prefix ("+  " for events, "!  " for refusals), the date text
// (YYYY-MM-DD), a blank, the time text (HH:MM), then the event text, which
// starts with a blank of its own:
//   +  1997-03-07 09:05 Statistics updated!
#pragma once
#include <string>
#include <string_view>

#include "platform/io_status.h"

namespace stats {

constexpr const char* kEventPrefix = "+  ";
constexpr const char* kRefusalPrefix = "!  ";

// The event texts kivo logs.
constexpr const char* kLogCreatedOutput = " Created output file!";
constexpr const char* kLogListedMacros = " Listed macros with /LIST";
constexpr const char* kLogStatisticsUpdated = " Statistics updated!";
constexpr const char* kLogResetWeekly = " Reseting weekly stats!";
constexpr const char* kLogResetMonthly = " Reseting monthly stats!";
constexpr const char* kLogAlreadyUpToDate = " Statistics allready up to date. Nothing to do.";
constexpr const char* kLogHistoryNotWritten = " Could not write the history file!";

class ActivityLog {
 public:
  ActivityLog(std::string path, std::string date_text, std::string time_text)
      : path_(std::move(path)), date_(std::move(date_text)), time_(std::move(time_text)) {}

  const std::string& path() const { return path_; }

  // prefix + date + " " + time + event, then CR LF.
  platform::IoStatus Event(std::string_view prefix, std::string_view event) const;
  // A line without date and time: text, then CR LF.
  platform::IoStatus Plain(std::string_view text) const;

 private:
  std::string path_;
  std::string date_;
  std::string time_;
};

// Opens the existing file for writing, appends line and CR LF, closes it.
platform::IoStatus AppendLine(std::string_view path, std::string_view line);

}  // namespace stats
