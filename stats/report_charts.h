// The chart forms of a report template, a step of its own before the macros:
//
//   @CHART:NAME:N@   alone on a line (blanks around it allowed): the line
//                    becomes the bar chart of the last N days of one counter;
//   @SPARK:NAME:N@   anywhere in a line: the one-line trend of those days.
//
// N is 1 to 62, NAME a counter's macro suffix (INBOUND ... KBOUT); the days end
// with yesterday. A form with another name or number is no form and stays as
// written, as any other unknown placeholder does. The history file is read on
// the first form met, so a template without forms never touches it.
#pragma once
#include <string>
#include <vector>

#include "stats/history_file.h"
#include "stats/outcome.h"
#include "stats/run_state.h"

namespace stats {

class ReportCharts {
 public:
  explicit ReportCharts(const RunState& state);

  // Expands the forms of one template line. A chart form alone on the line
  // fills *chart with the chart's lines (then the line itself is not written);
  // otherwise *chart stays empty and the spark forms in *line are replaced.
  // A history file that exists but cannot be read stops the report with its
  // error; its damaged lines are told on standard error.
  Outcome Expand(std::string* line, std::vector<std::string>* chart);

 private:
  Outcome LoadHistory();

  const RunState& state_;
  CalendarDay last_day_;
  bool loaded_ = false;
  History history_;
};

}  // namespace stats
