/*
 * Maintains the week and month totals in the configuration record, as numbers and as texts.
 * RunUpdate marks the day, resets what is due, adds yesterday's counters to both totals, rewrites
 * the texts, closes the files and finally records the history line. RunReset clears one total and
 * its texts. Both change st.record in memory and need Store to make a change last.
 */
#include "stats/statistics_update.h"

#include "platform/dos_error.h"
#include "stats/history_file.h"
#include "stats/screens.h"

namespace stats {
namespace {

void WriteCounterTexts(ConfigRecord& r) {
  StatCounters week = r.weekCounters();
  StatCounters month = r.monthCounters();
  // The texts share one index range: 0 to 9 for the week, 10 to 19 for the month. Counter 3 thus
  // has its texts at 3 and 13.
  for (size_t k = 0; k < kCounterCount; ++k) {
    r.SetCounterTextAt(k, CounterText(week[k]));
    r.SetCounterTextAt(kCounterCount + k, CounterText(month[k]));
  }
}

CalendarDay YesterdayOf(const platform::LocalDateTime& now) {
  return DayOfSerial(SerialOf(CalendarDay{now.year, now.month, now.day}) - 1);
}

// Yesterday's line of the history. The update of kivo.cfg is done by now: a
// history that cannot be written is logged and told, and changes nothing else.
Outcome RecordHistory(RunState& st, const StatCounters& yesterday) {
  History before;
  bool appended = false;
  platform::IoStatus s =
      AppendHistoryDay(kHistoryFileName, HistoryDayOf(YesterdayOf(st.now), yesterday), &before, &appended);
  for (const std::string& w : before.warnings) st.console.err().WriteLine("KIVO: " + w);
  if (s.ok()) return Outcome::Done();
  st.console.err().WriteLine(std::string("KIVO: could not write the history file ") + kHistoryFileName +
                             ": error " + std::to_string(s.code()) + " (" + platform::DosErrorText(s.code()) +
                             ")");
  // Returns the result of logging, so a failed history write alone does not fail the update, while
  // a failed log append does.
  return st.LogEvent(kRefusalPrefix, kLogHistoryNotWritten);
}

}  // namespace

Outcome RunUpdate(RunState& st) {
  const int day = st.now.day;
  ConfigRecord& r = st.record;
  // A second run on the same day is logged and refused before any total is touched.
  if (r.lastUpdateDay() == day) {
    if (Outcome o = st.LogEvent(kRefusalPrefix, kLogAlreadyUpToDate); !o.done()) return o;
    return Outcome::Refused(kMsgAlreadyUpToDate);
  }
  // Stored before the totals change. If a later step fails, another run that day is refused, so
  // yesterday can't be added twice.
  r.set_lastUpdateDay(static_cast<int16_t>(day));
  if (Outcome o = st.Store(); !o.done()) return o;

  st.console.out().WriteLine(kScreenUpdated);
  if (Outcome o = st.LogEvent(kEventPrefix, kLogStatisticsUpdated); !o.done()) return o;

  // Weekday 1 is Monday. The reset has to come before the addition below, so that after a Monday
  // run the week holds just yesterday's counters. The month works the same way on the 1st.
  if (st.now.weekday == 1) {
    if (Outcome o = st.LogEvent(kEventPrefix, kLogResetWeekly); !o.done()) return o;
    StatCounters zero;
    r.set_weekCounters(zero);
    if (Outcome o = st.Store(); !o.done()) return o;
  }
  if (day == 1) {
    if (Outcome o = st.LogEvent(kEventPrefix, kLogResetMonthly); !o.done()) return o;
    StatCounters zero;
    r.set_monthCounters(zero);
    if (Outcome o = st.Store(); !o.done()) return o;
  }

  if (Outcome o = st.ReadLastCall(); !o.done()) return o;
  // Converted once; the same values go into the week, the month and the history line.
  const StatCounters yesterday = st.call.yesterday.ToStatCounters();

  // r refers to st.record, so Load replaces what r shows. A change not yet stored would be lost
  // here.
  if (Outcome o = st.Load(); !o.done()) return o;
  StatCounters week = r.weekCounters();
  week.Add(yesterday);
  r.set_weekCounters(week);
  if (Outcome o = st.Store(); !o.done()) return o;

  if (Outcome o = st.Load(); !o.done()) return o;
  StatCounters month = r.monthCounters();
  month.Add(yesterday);
  r.set_monthCounters(month);
  if (Outcome o = st.Store(); !o.done()) return o;

  if (Outcome o = st.Load(); !o.done()) return o;
  // Done after both additions, so the texts show the new totals.
  WriteCounterTexts(r);
  if (Outcome o = st.Store(); !o.done()) return o;

  // From here on both files are closed, so no Load, Store or ReadLastCall may follow. A failed
  // close returns before the history line is written.
  if (auto s = st.lastcall.Close(); !s.ok()) return Outcome::IoError(s.code(), st.lastcall_path);
  if (Outcome o = Outcome::From(st.cfg.Close(), kConfigFileName); !o.done()) return o;
  return RecordHistory(st, yesterday);
}

Outcome RunReset(RunState& st, ResetWhich which) {
  const bool week = which == ResetWhich::kWeek;
  ConfigRecord& r = st.record;
  if (Outcome o = st.LogEvent(kEventPrefix, week ? kLogResetWeekly : kLogResetMonthly); !o.done()) {
    return o;
  }
  StatCounters zero;
  if (week) r.set_weekCounters(zero);
  else r.set_monthCounters(zero);
  if (Outcome o = st.Store(); !o.done()) return o;
  // Picks the same halves as WriteCounterTexts: 0 to 9 for the week, 10 to 19 for the month. The
  // texts become empty, not "0", until the next update writes them.
  const size_t first = week ? size_t{0} : size_t{kCounterCount};
  for (size_t k = first; k < first + kCounterCount; ++k) r.SetCounterTextAt(k, "");
  if (Outcome o = st.Store(); !o.done()) return o;
  st.console.out().SetColor(kLightBlue, kBlack);
  st.console.out().Write(week ? kScreenWeekReset : kScreenMonthReset);
  st.console.out().SetColor(kLightGrey, kBlack);
  st.console.out().WriteLine("");
  st.console.out().ResetColor();
  return Outcome::Done();
}

}  // namespace stats
