/*
 * Draws one counter of the history as text, either a bar line or a single character for each day.
 * Both forms collect their days through ShownDays and scale them by the largest value found there,
 * so the same number can look different in another range. Null entries mark days without a line
 * and are kept apart from zero up to the output.
 */
#include "stats/history_chart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "stats/run_texts.h"

namespace stats {
namespace {

constexpr char kFullBlock = '\xDB';
constexpr char kLeftHalfBlock = '\xDD';
constexpr size_t kLabelWidth = 8;   // the longest weekday name
constexpr size_t kLongestBar = 50;  // columns

// The shown days, oldest first; null for a day without a line.
std::vector<const HistoryDay*> ShownDays(const History& h, int days, const CalendarDay& last_day,
                                         std::vector<CalendarDay>* dates) {
  // Serial day numbers carry the range across month ends: days = 3 gives last - 2, last - 1 and
  // last. dates, when given, matches the result index for index.
  std::vector<const HistoryDay*> shown;
  const int64_t last = SerialOf(last_day);
  for (int64_t s = last - days + 1; s <= last; ++s) {
    CalendarDay d = DayOfSerial(s);
    if (dates) dates->push_back(d);
    shown.push_back(h.Find(d));
  }
  return shown;
}

int64_t LargestValue(const std::vector<const HistoryDay*>& shown, size_t counter) {
  // Starting at 0 makes a range of only negative values yield 0, which both charts take as nothing
  // to draw.
  int64_t largest = 0;
  for (const HistoryDay* d : shown) {
    if (d) largest = std::max(largest, d->values[counter]);
  }
  return largest;
}

// How many of parts a value gets when the largest one gets all of them; at
// least one for any positive value.
size_t Share(int64_t value, int64_t largest, size_t parts) {
  if (value <= 0 || largest <= 0) return 0;
  // With 100 parts and a largest value of 1000, 333 gives 33; 1 gives 0.1, rounds to 0 and is
  // lifted to 1.
  double share = std::round(static_cast<double>(value) * static_cast<double>(parts) / static_cast<double>(largest));
  return std::clamp(static_cast<size_t>(share), size_t{1}, parts);
}

}  // namespace

std::optional<size_t> ChartCounterOf(std::string_view name) {
  // The position found is the counter index, so this order must be that of the counters.
  static const std::array<const char*, kCounterCount> kNames = {
      "INBOUND", "OUTBOUND", "HUMANS", "FILESIN", "FILESOUT", "GOODCON", "BADCON", "REQUESTS", "KBIN", "KBOUT"};
  for (size_t k = 0; k < kCounterCount; ++k) {
    if (name == kNames[k]) return k;
  }
  return std::nullopt;
}

std::vector<std::string> BarChartLines(const History& h, size_t counter, int days, const CalendarDay& last_day,
                                       std::string_view language) {
  if (h.days.empty()) return {kNoHistoryYet};
  std::vector<CalendarDay> dates;
  std::vector<const HistoryDay*> shown = ShownDays(h, days, last_day, &dates);
  size_t widest_value = 0;
  for (const HistoryDay* d : shown) {
    if (d) widest_value = std::max(widest_value, std::to_string(d->values[counter]).size());
  }
  // label, blank, MM-DD, blank, bar, blank, value
  const size_t room = kMaxChartWidth - kLabelWidth - 1 - 5 - 1 - 1;
  // room is 63 columns, so values of up to 13 characters leave the full 50 for the bar. The
  // comparison comes first because the unsigned subtraction would wrap.
  const size_t longest = std::min(kLongestBar, room > widest_value ? room - widest_value : size_t{1});
  const int64_t largest = LargestValue(shown, counter);

  std::vector<std::string> lines;
  for (size_t i = 0; i < shown.size(); ++i) {
    std::string line = WeekdayText(WeekdayOf(dates[i]), language);
    line.resize(std::max(line.size(), kLabelWidth), ' ');
    line += " " + MonthDayText(dates[i]) + " ";
    if (!shown[i]) {
      lines.push_back(line + "missing");
      continue;
    }
    const int64_t v = shown[i]->values[counter];
    // Counted in half columns: 33 halves become 16 full blocks and one half block.
    const size_t halves = Share(v, largest, 2 * longest);
    line.append(halves / 2, kFullBlock);
    if (halves % 2) line += kLeftHalfBlock;
    if (halves) line += ' ';
    line += std::to_string(v);
    lines.push_back(line.substr(0, kMaxChartWidth));
  }
  return lines;
}

std::string SparkText(const History& h, size_t counter, int days, const CalendarDay& last_day) {
  if (h.days.empty()) return kNoHistoryYet;
  static const char kLevels[5] = {' ', '\xB0', '\xB1', '\xB2', kFullBlock};
  std::vector<const HistoryDay*> shown = ShownDays(h, days, last_day, nullptr);
  const int64_t largest = LargestValue(shown, counter);
  std::string spark;
  for (const HistoryDay* d : shown) {
    if (!d) {
      spark += '.';
      continue;
    }
    const int64_t v = d->values[counter];
    // Rounding up: any positive value shows, the top quarter is the full block.
    size_t level = 0;
    if (v > 0 && largest > 0) {
      // With a largest value of 100, 25 gives level 1, 26 gives 2 and 76 gives 4.
      level = static_cast<size_t>(std::ceil(static_cast<double>(v) * 4.0 / static_cast<double>(largest)));
      level = std::clamp(level, size_t{1}, size_t{4});
    }
    spark += kLevels[level];
  }
  return spark;
}

}  // namespace stats
