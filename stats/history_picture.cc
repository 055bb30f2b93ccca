/*
 * Draws the last days of the history as an SVG picture, either alone or inside an HTML page with a
 * table. LastDays lays out one entry per calendar day, and Axes, Bars and Lines derive the same
 * slot width from it, so labels, bars and points of a day line up. Calls are measured on the left
 * scale and kilobytes on the right, each with its own rounded maximum. SVG paints in document
 * order, so the order of calls in SvgBody puts the lines over the bars. Both entry functions
 * convert the system name, and SvgBody inserts the title as it gets it.
 */
#include "stats/history_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/calendar_day.h"
#include "stats/xml_text.h"

namespace stats {
namespace {

// The plot area.
constexpr double kLeft = 70, kRight = 890, kTop = 80, kBottom = 410;

// Ties an index into HistoryDay::values to its label and colour; plot and legend both read it, so
// they agree.
struct Series {
  size_t counter;
  const char* label;
  const char* colour;
};
constexpr Series kLines[] = {
    {kInboundCalls, "Calls in", "#1f5fa8"},
    {kOutboundCalls, "Calls out", "#e07b00"},
    {kGoodConnects, "Good connects", "#2a9a3a"},
    {kBadConnects, "Bad connects", "#c8202a"},
};
constexpr Series kBars[] = {
    {kKilobytesIn, "kB in", "#9cc3e6"},
    {kKilobytesOut, "kB out", "#f5c99b"},
};

std::string Num(double v) {
  // Works in whole tenths: 12.34 becomes 123 and prints as 12.3, while 70 prints without a
  // fraction. The sign is taken off first, because -0.5 would otherwise lose it in the division by
  // ten.
  long long tenths = std::llround(v * 10);
  std::string s = tenths < 0 ? "-" : "";
  tenths = std::llabs(tenths);
  s += std::to_string(tenths / 10);
  if (tenths % 10) s += "." + std::to_string(tenths % 10);
  return s;
}

std::string Attr(const char* name, double v) { return std::string(" ") + name + "=\"" + Num(v) + "\""; }

// 1, 2 or 5 times a power of ten, at least v (and at least 1).
int64_t NiceCeiling(int64_t v) {
  // Tries 1, 2, 5, 10, 20, 50 and so on: 37 gives 50 and 51 gives 100.
  int64_t step = 1;
  for (;;) {
    for (int64_t m : {1, 2, 5}) {
      if (m * step >= v) return m * step;
    }
    // Stops before step grows so far that 5 * step could overflow; such a large v is then its own
    // ceiling.
    if (step > INT64_MAX / 100) return v;
    step *= 10;
  }
}

// An index means the same calendar day in both vectors, gaps included. The pointers lead into the
// History passed to LastDays, which must outlive the Range and stay unchanged.
struct Range {
  std::vector<CalendarDay> dates;
  std::vector<const HistoryDay*> lines;  // null: no line that day
};

Range LastDays(const History& h, int days) {
  Range r;
  if (h.days.empty()) return r;
  // A history shorter than the days asked for is shown whole.
  const int64_t last = SerialOf(h.days.back().day);
  // The range ends at the newest day in the history, not at the current date. With ten calendar
  // days covered and 62 asked for, first is the oldest day and the picture has ten slots.
  const int64_t first = std::max(last - days + 1, SerialOf(h.days.front().day));
  for (int64_t s = first; s <= last; ++s) {
    r.dates.push_back(DayOfSerial(s));
    r.lines.push_back(h.Find(r.dates.back()));
  }
  return r;
}

int64_t Largest(const Range& r, const Series* series, size_t n) {
  int64_t largest = 0;
  for (const HistoryDay* d : r.lines) {
    for (size_t i = 0; d && i < n; ++i) largest = std::max(largest, d->values[series[i].counter]);
  }
  // Raised to at least 1, so the divisions by the maximum in Bars and Lines hold even when no
  // value is positive.
  return NiceCeiling(std::max<int64_t>(largest, 1));
}

std::string Text(double x, double y, std::string_view anchor, std::string_view body, int size = 12) {
  return "<text" + Attr("x", x) + Attr("y", y) + " text-anchor=\"" + std::string(anchor) + "\" font-size=\"" +
         std::to_string(size) + "\">" + std::string(body) + "</text>\n";
}

std::string Axes(const Range& r, int64_t calls_max, int64_t kb_max) {
  std::string s;
  for (int i = 0; i <= 5; ++i) {
    // SVG y grows downwards, so height is subtracted from kBottom; the six grid lines stand 330 /
    // 5 = 66 apart.
    const double y = kBottom - (kBottom - kTop) * i / 5.0;
    s += "<line" + Attr("x1", kLeft) + Attr("y1", y) + Attr("x2", kRight) + Attr("y2", y) +
         " stroke=\"#dddddd\"/>\n";
    s += Text(kLeft - 6, y + 4, "end", std::to_string(calls_max * i / 5));
    s += Text(kRight + 6, y + 4, "start", std::to_string(kb_max * i / 5));
  }
  s += "<line" + Attr("x1", kLeft) + Attr("y1", kTop) + Attr("x2", kLeft) + Attr("y2", kBottom) +
       " stroke=\"#555555\"/>\n";
  s += "<line" + Attr("x1", kRight) + Attr("y1", kTop) + Attr("x2", kRight) + Attr("y2", kBottom) +
       " stroke=\"#555555\"/>\n";
  s += "<line" + Attr("x1", kLeft) + Attr("y1", kBottom) + Attr("x2", kRight) + Attr("y2", kBottom) +
       " stroke=\"#555555\"/>\n";
  s += "<text" + Attr("x", 18) + Attr("y", (kTop + kBottom) / 2) + " font-size=\"12\" text-anchor=\"middle\"" +
       " transform=\"rotate(-90 18 " + Num((kTop + kBottom) / 2) + ")\">calls</text>\n";
  s += "<text" + Attr("x", 946) + Attr("y", (kTop + kBottom) / 2) + " font-size=\"12\" text-anchor=\"middle\"" +
       " transform=\"rotate(90 946 " + Num((kTop + kBottom) / 2) + ")\">kilobytes</text>\n";
  // About a dozen date labels at most.
  const size_t n = r.dates.size();
  // n / 12 rounded up: 12 days label each day, 13 every second one and 62 every sixth.
  const size_t every = std::max<size_t>(1, (n + 11) / 12);
  const double slot = (kRight - kLeft) / static_cast<double>(n);
  // Counting back from the newest day makes sure that the last day gets a label, whatever the
  // spacing.
  for (size_t i = n; i-- > 0;) {
    if ((n - 1 - i) % every != 0) continue;
    const double x = kLeft + slot * (static_cast<double>(i) + 0.5);
    s += "<line" + Attr("x1", x) + Attr("y1", kBottom) + Attr("x2", x) + Attr("y2", kBottom + 4) +
         " stroke=\"#555555\"/>\n";
    s += Text(x, kBottom + 18, "middle", MonthDayText(r.dates[i]), 11);
  }
  return s;
}

std::string Bars(const Range& r, int64_t kb_max) {
  std::string s;
  const double slot = (kRight - kLeft) / static_cast<double>(r.dates.size());
  // Two bars of 0.4 and a margin of 0.1 on either side fill the slot. With 41 days a slot is 820 /
  // 41 = 20 wide, and its bars start at 2 and 10.
  const double width = slot * 0.4;
  for (size_t i = 0; i < r.lines.size(); ++i) {
    if (!r.lines[i]) continue;
    for (size_t b = 0; b < 2; ++b) {
      // A wrapped kilobyte counter can be negative; it counts as 0 here and, like a real 0, gets
      // no bar.
      const double v = static_cast<double>(std::max<int64_t>(0, r.lines[i]->values[kBars[b].counter]));
      const double h = (kBottom - kTop) * v / static_cast<double>(kb_max);
      if (h <= 0) continue;
      const double x = kLeft + slot * static_cast<double>(i) + slot * 0.1 + width * static_cast<double>(b);
      s += "<rect" + Attr("x", x) + Attr("y", kBottom - h) + Attr("width", width) + Attr("height", h) +
           " fill=\"" + kBars[b].colour + "\"/>\n";
    }
  }
  return s;
}

std::string Lines(const Range& r, int64_t calls_max) {
  std::string s;
  const double slot = (kRight - kLeft) / static_cast<double>(r.dates.size());
  for (const Series& series : kLines) {
    std::string points, dots;
    // Ends the current run of days as a polyline of its own and clears it for the next. A run of
    // one day has no line to show, but its circle in dots still marks it.
    auto flush = [&] {
      if (!points.empty()) {
        s += "<polyline fill=\"none\" stroke=\"" + std::string(series.colour) +
             "\" stroke-width=\"2\" points=\"" + points + "\"/>\n";
      }
      points.clear();
    };
    for (size_t i = 0; i < r.lines.size(); ++i) {
      if (!r.lines[i]) {
        flush();  // a day without history breaks the line
        continue;
      }
      const double v = static_cast<double>(std::max<int64_t>(0, r.lines[i]->values[series.counter]));
      const double x = kLeft + slot * (static_cast<double>(i) + 0.5);
      // With calls_max 50, a value of 25 lands halfway up, at 410 - 330 / 2 = 245.
      const double y = kBottom - (kBottom - kTop) * v / static_cast<double>(calls_max);
      if (!points.empty()) points += ' ';
      points += Num(x) + "," + Num(y);
      dots += "<circle" + Attr("cx", x) + Attr("cy", y) + " r=\"2.5\"/>\n";
    }
    flush();
    // Written after the polylines so that the dots lie on top of them; the group gives all circles
    // of the series their colour.
    s += "<g fill=\"" + std::string(series.colour) + "\">\n" + dots + "</g>\n";
  }
  return s;
}

std::string Legend() {
  std::string s;
  double x = kLeft;
  const double y = 56;
  for (const Series& series : kLines) {
    s += "<line" + Attr("x1", x) + Attr("y1", y - 4) + Attr("x2", x + 24) + Attr("y2", y - 4) + " stroke=\"" +
         series.colour + "\" stroke-width=\"3\"/>\n";
    s += Text(x + 30, y, "start", series.label);
    x += 130;
  }
  // x runs on from the line entries: four steps of 130 put the first bar entry at 70 + 520 = 590.
  for (const Series& series : kBars) {
    s += "<rect" + Attr("x", x) + Attr("y", y - 11) + Attr("width", 14) + Attr("height", 12) + " fill=\"" +
         series.colour + "\"/>\n";
    s += Text(x + 20, y, "start", series.label);
    x += 90;
  }
  return s;
}

std::string SvgBody(const History& h, const std::string& title, int days) {
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kPictureWidth) +
                  "\" height=\"" + std::to_string(kPictureHeight) + "\" viewBox=\"0 0 " +
                  std::to_string(kPictureWidth) + " " + std::to_string(kPictureHeight) +
                  "\" font-family=\"sans-serif\">\n";
  s += "<title>" + title + "</title>\n";
  // The white ground comes before everything visible, as it would cover whatever was drawn
  // earlier.
  s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  s += Text(kPictureWidth / 2.0, 30, "middle", title, 20);
  Range r = LastDays(h, days);
  // An empty range has to branch off here: the other path calls front() and back() and divides the
  // plot width by the number of days.
  if (r.dates.empty()) {
    s += Text(kPictureWidth / 2.0, kPictureHeight / 2.0, "middle", "no history yet", 16);
  } else {
    s += Text(kPictureWidth / 2.0, 470, "middle",
              "the " + std::to_string(r.dates.size()) + " days " + DayText(r.dates.front()) + " to " +
                  DayText(r.dates.back()),
              11);
    const int64_t calls_max = Largest(r, kLines, std::size(kLines));
    const int64_t kb_max = Largest(r, kBars, std::size(kBars));
    s += Axes(r, calls_max, kb_max);
    s += Bars(r, kb_max);
    s += Lines(r, calls_max);
    s += Legend();
  }
  s += "</svg>\n";
  return s;
}

}  // namespace

std::string HistorySvg(const History& h, std::string_view system_name, int days) {
  // The XML declaration is added here and not in SvgBody, whose text also goes into the middle of
  // an HTML page, where a declaration has no place.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + SvgBody(h, XmlTextOfCp437(system_name), days);
}

std::string HistoryHtml(const History& h, std::string_view system_name, int days) {
  const std::string title = XmlTextOfCp437(system_name);
  std::string s =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
      "</title>\n<style>\nbody { font-family: sans-serif; }\ntable { border-collapse: collapse; }\n"
      "th, td { padding: 2px 8px; text-align: right; border-bottom: 1px solid #dddddd; }\n</style>\n"
      "</head>\n<body>\n<h1>" +
      title + "</h1>\n";
  s += SvgBody(h, title, days);
  // The cells below follow the order of values, so the headings must be in counter order as well.
  static const char* const kHeads[kCounterCount] = {"Calls in", "Calls out", "Humans",   "Files in", "Files out",
                                                    "Good",     "Bad",       "Requests", "kB in",    "kB out"};
  s += "<table>\n<tr><th>Date</th>";
  for (const char* head : kHeads) s += std::string("<th>") + head + "</th>";
  s += "</tr>\n";
  // The last days of the picture that have a line, newest first.
  Range r = LastDays(h, days);
  int rows = 0;
  // rows counts printed days, so gaps do not use up the limit. Testing i before lowering it lets
  // the unsigned index end cleanly at 0.
  for (size_t i = r.lines.size(); i-- > 0 && rows < kHtmlTableDays;) {
    if (!r.lines[i]) continue;
    ++rows;
    s += "<tr><td>" + DayText(r.dates[i]) + "</td>";
    // The stored number is printed as it is, so a negative kilobyte count shows here although the
    // picture treats it as 0.
    for (int64_t v : r.lines[i]->values) s += "<td>" + std::to_string(v) + "</td>";
    s += "</tr>\n";
  }
  s += "</table>\n</body>\n</html>\n";
  return s;
}

}  // namespace stats
