/*
 * Produces the report file and the macro listing. RunReport passes each template line through the
 * comment check and ReportCharts, then adds either the chart's lines or the macro-expanded line to
 * one buffer, which flush writes out in large pieces. It relies on the macro table and the date
 * that start-up has put into RunState.
 */
#include "stats/report_command.h"

#include "platform/file.h"
#include "stats/macro_table.h"
#include "stats/report_charts.h"
#include "stats/screens.h"
#include "stats/template_reader.h"

namespace stats {

Outcome RunReport(RunState& st, const std::string& out_path, const std::string& ctl_path) {
  platform::File out;
  if (auto s = out.Create(out_path); !s.ok()) return Outcome::IoError(s.code(), out_path);
  TemplateReader ctl;
  if (auto s = ctl.Open(ctl_path); !s.ok()) return Outcome::IoError(s.code(), ctl_path);
  if (Outcome o = st.LogEvent(kEventPrefix, kLogCreatedOutput); !o.done()) return o;
  st.console.out().ClearScreen();

  std::string pending;  // report text not yet written
  // Empties the buffer even when the write failed; the callers below return on that error, so
  // nothing is written after a gap.
  auto flush = [&]() -> Outcome {
    platform::IoStatus s = out.Write(pending.data(), pending.size());
    pending.clear();
    return Outcome::From(s, out_path);
  };
  ReportCharts charts(st);
  std::vector<std::string> chart;
  std::string line;
  for (;;) {
    bool got = false;
    if (auto s = ctl.ReadLine(&line, &got); !s.ok()) return Outcome::IoError(s.code(), ctl_path);
    if (!got) break;
    // Comments go before the chart step, so a form inside a comment neither draws a chart nor
    // causes the history to be read.
    if (IsCommentLine(line)) continue;
    if (Outcome o = charts.Expand(&line, &chart); !o.done()) return o;
    if (!chart.empty()) {
      // Chart lines bypass ExpandLine and reach the report just as they were built.
      for (const std::string& l : chart) pending += l + "\r\n";
    } else {
      pending += ExpandLine(line, st.macros);
      pending += "\r\n";
    }
    // Checked once per template line, so the buffer can pass 65536 bytes by the output of one line
    // or one chart.
    if (pending.size() >= 65536) {
      if (Outcome o = flush(); !o.done()) return o;
    }
  }
  if (!pending.empty()) {
    if (Outcome o = flush(); !o.done()) return o;
  }
  if (auto s = out.Close(); !s.ok()) return Outcome::IoError(s.code(), out_path);
  if (auto s = ctl.Close(); !s.ok()) return Outcome::IoError(s.code(), ctl_path);

  st.console.MoveCursor(1, 1);
  ShowBanner(st.console);
  st.console.out().ResetColor();
  return Outcome::Done();
}

Outcome RunList(RunState& st) {
  if (Outcome o = st.LogEvent(kEventPrefix, kLogListedMacros); !o.done()) return o;
  ShowMacroList(st.console);
  return Outcome::Done();
}

}  // namespace stats
