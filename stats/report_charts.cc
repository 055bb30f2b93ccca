/*
 * Replaces the chart and spark forms of one template line per call. Expand returns at once when
 * neither opener occurs, then tries the whole line as a chart form, and otherwise walks it from
 * left to right for spark forms. FormAt parses both kinds. The first valid form makes LoadHistory
 * fill history_, which serves the later lines of the same object.
 */
#include "stats/report_charts.h"

#include <optional>
#include <string_view>

#include "stats/history_chart.h"

namespace stats {
namespace {

constexpr std::string_view kChartOpen = "@CHART:";
constexpr std::string_view kSparkOpen = "@SPARK:";

struct Form {
  size_t counter = 0;
  int days = 0;
  size_t length = 0;  // of the whole form, both @ signs included
};

// The form that starts at text[0] ("@CHART:" or "@SPARK:" already matched), if
// a known name and a number 1..62 follow, closed by "@".
std::optional<Form> FormAt(std::string_view text, size_t open_length) {
  std::string_view rest = text.substr(open_length);
  size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::optional<size_t> counter = ChartCounterOf(rest.substr(0, colon));
  if (!counter) return std::nullopt;
  size_t i = colon + 1;
  int days = 0;
  size_t digits = 0;
  // Stopping after three digits keeps days at 999 or less. A fourth digit is then found where the
  // closing "@" must be, and the form is refused.
  while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && digits < 3) {
    days = days * 10 + (rest[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0 || i >= rest.size() || rest[i] != '@' || days < 1 || days > kMaxChartDays) return std::nullopt;
  // For "@SPARK:KBOUT:7@" the opener takes 7 characters and the closing "@" is rest[7], so the
  // length is 7 + 7 + 1 = 15.
  return Form{*counter, days, open_length + i + 1};
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Going through the serial number carries the step back over month and year ends: 1 January 2024
// gives 31 December 2023.
ReportCharts::ReportCharts(const RunState& st)
    : state_(st), last_day_(DayOfSerial(SerialOf(CalendarDay{st.now.year, st.now.month, st.now.day}) - 1)) {}

Outcome ReportCharts::LoadHistory() {
  if (loaded_) return Outcome::Done();
  // Set before the read, so the file is read and its warnings are told at most once per object.
  loaded_ = true;
  if (platform::IoStatus s = ReadHistory(kHistoryFileName, &history_); !s.ok()) {
    return Outcome::IoError(s.code(), kHistoryFileName);
  }
  for (const std::string& w : history_.warnings) state_.console.err().WriteLine("KIVO: " + w);
  return Outcome::Done();
}

Outcome ReportCharts::Expand(std::string* line, std::vector<std::string>* chart) {
  chart->clear();
  if (line->find(kChartOpen) == std::string::npos && line->find(kSparkOpen) == std::string::npos) {
    return Outcome::Done();
  }
  const std::string language = state_.record.Text(kLanguage);
  std::string_view alone = Trimmed(*line);
  if (alone.starts_with(kChartOpen)) {
    std::optional<Form> f = FormAt(alone, kChartOpen.size());
    // With other text beside it the form is not alone; the line then goes through the spark loop,
    // which leaves chart forms as they are.
    if (f && f->length == alone.size()) {
      if (Outcome o = LoadHistory(); !o.done()) return o;
      *chart = BarChartLines(history_, f->counter, f->days, last_day_, language);
      return Outcome::Done();
    }
  }
  std::string out;
  size_t from = 0;
  for (;;) {
    size_t at = line->find(kSparkOpen, from);
    if (at == std::string::npos) break;
    std::optional<Form> f = FormAt(std::string_view(*line).substr(at), kSparkOpen.size());
    if (!f) {
      // Copies through the "@" alone and searches on behind it, so a valid form that begins inside
      // the refused text is still found, as in "@SPARK:@SPARK:KBOUT:7@".
      out.append(*line, from, at + 1 - from);
      from = at + 1;
      continue;
    }
    if (Outcome o = LoadHistory(); !o.done()) return o;
    out.append(*line, from, at - from);
    out += SparkText(history_, f->counter, f->days, last_day_);
    from = at + f->length;
  }
  out.append(*line, from);
  *line = out;
  return Outcome::Done();
}

}  // namespace stats
