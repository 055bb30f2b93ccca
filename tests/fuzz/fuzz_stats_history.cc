// History files and templates with chart forms of any content: the history is
// read and rewritten, and must read back as it was; every chart keeps its
// lines to 79 columns and every spark to one character a day; the picture
// holds no control characters. Then kivo itself writes a report from the
// template, updates the history and draws it.
//
// Input: one byte choosing the day of the clock, one byte for the days of the
// charts and pictures, then the history file, "KIVO|", and the template.
#include "stats/history_chart.h"
#include "stats/history_file.h"
#include "stats/history_picture.h"
#include "tests/fuzz/fuzz_stats_run.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool SameLines(const stats::History& a, const stats::History& b) {
  if (a.days != b.days || a.damaged.size() != b.damaged.size()) return false;
  for (size_t i = 0; i < a.damaged.size(); ++i) {
    if (a.damaged[i].text != b.damaged[i].text || a.damaged[i].after != b.damaged[i].after) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  const uint8_t clock = size > 0 ? data[0] : 0;
  const int days = size > 1 ? 1 + data[1] % stats::kMaxChartDays : 7;
  all.remove_prefix(std::min<size_t>(size, 2));
  std::string_view csv = all, ctl;
  if (size_t at = all.find(kivo_fuzz::kStatsSeparator); at != std::string_view::npos) {
    csv = all.substr(0, at);
    ctl = all.substr(at + kivo_fuzz::kStatsSeparator.size());
  }
  kivo_fuzz::SetStatsClock(clock);

  stats::History h = stats::ParseHistory(csv, "h");
  Check(h.warnings.size() == h.damaged.size());
  for (size_t i = 1; i < h.days.size(); ++i) Check(stats::SerialOf(h.days[i - 1].day) < stats::SerialOf(h.days[i].day));
  Check(SameLines(stats::ParseHistory(stats::HistoryFileText(h), "h"), h));

  // The days after each day of the file, as a fill from a mailer's log would add.
  std::vector<stats::HistoryDay> more;
  for (const stats::HistoryDay& d : h.days) {
    stats::HistoryDay next = d;
    next.day = stats::DayOfSerial(stats::SerialOf(d.day) + 1);
    more.push_back(next);
  }
  stats::History filled = h;
  const size_t added = stats::AddMissingDays(&filled, more);
  Check(filled.days.size() == h.days.size() + added);
  for (const stats::HistoryDay& d : h.days) Check(filled.Find(d.day) && *filled.Find(d.day) == d);
  Check(SameLines(stats::ParseHistory(stats::HistoryFileText(filled), "h"), filled));

  const platform::LocalDateTime now = platform::Now();
  const stats::CalendarDay last = stats::DayOfSerial(stats::SerialOf({now.year, now.month, now.day}) - 1);
  for (size_t k = 0; k < stats::kCounterCount; ++k) {
    for (const std::string& line : stats::BarChartLines(filled, k, days, last, "SWEDISH")) {
      Check(line.size() <= stats::kMaxChartWidth);
    }
    const std::string spark = stats::SparkText(filled, k, days, last);
    Check(filled.days.empty() ? spark == stats::kNoHistoryYet : spark.size() == static_cast<size_t>(days));
  }
  for (const std::string& picture :
       {stats::HistorySvg(filled, ctl.substr(0, 30), days * 59), stats::HistoryHtml(filled, csv.substr(0, 30), days)}) {
    for (char c : picture) Check(static_cast<unsigned char>(c) >= 0x20 || c == '\n');
  }

  // The whole program on these files.
  kivo_fuzz::KivoDir dir;
  stats::ConfigRecord r = kivo_fuzz::WorkingRecord();
  r.SetText(stats::kSystemName, ctl.substr(0, 30));
  dir.WriteRecord(r);
  dir.WriteLastCall(stats::LastCallRecord());
  dir.Write(stats::kHistoryFileName, csv);
  dir.Write("kivo.ctl", ctl);
  dir.Run({});
  dir.Run({"/UPDATE"});
  dir.Run({"--svg", "history.svg", "--days", std::to_string(days)});
  dir.Run({"--html", "history.html"});
  return 0;
}
