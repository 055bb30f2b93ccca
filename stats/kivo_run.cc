#include "stats/kivo_run.h"

#include "stats/post_command.h"
#include "stats/report_command.h"
#include "stats/run_state.h"
#include "stats/run_texts.h"
#include "stats/runtime_error.h"
#include "stats/screens.h"
#include "stats/startup.h"
#include "stats/statistics_update.h"

namespace stats {
namespace {

bool Is(const std::string& arg, const char* upper, const char* lower) {
  return arg == upper || arg == lower;
}

Outcome Dispatch(const std::vector<std::string>& args, RunState& st) {
  if (args.size() > 2) {
    ShowUsage(st.console);
    return Outcome::Done();
  }
  if (args.empty()) {
    return RunReport(st, st.record.Text(kDailyOutFile), st.record.Text(kDailyCtlFile));
  }
  const std::string& first = args[0];
  if (Is(first, "/RESET", "/reset")) {
    if (args.size() < 2) return Outcome::Refused(kMsgTooFewParameters);
    const std::string& which = args[1];
    if (which == "W" || which == "w") return RunReset(st, ResetWhich::kWeek);
    if (which == "M" || which == "m") return RunReset(st, ResetWhich::kMonth);
    return Outcome::Done();
  }
  if (Is(first, "/LIST", "/list")) return RunList(st);
  if (Is(first, "/UPDATE", "/update")) return RunUpdate(st);
  if (Is(first, "/POST", "/post")) return RunPost(st);
  if (first == "/?") {
    ShowUsage(st.console);
    return Outcome::Done();
  }
  return RunReport(st, first, args.size() == 2 ? args[1] : st.record.Text(kDailyCtlFile));
}

}  // namespace

int RunKivo(const std::vector<std::string>& args, Console& console) {
  // The Unix forms: help and version without needing any file.
  if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) {
    ShowUsage(console);
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    console.out().WriteLine(std::string("kivo ") + kVersionText);
    return 0;
  }
  RunState st(console);
  Outcome o = RunStartup(st);
  if (o.done()) o = Dispatch(args, st);
  switch (o.kind) {
    case Outcome::kDone:
      return 0;
    case Outcome::kRefused:
      // Before the record is loaded its option is empty: no sound.
      ShowErrorReport(console, o.message, st.record.IsYes(kSoundOnError));
      return 0;
    case Outcome::kIoError:
      console.err().WriteLine(RuntimeErrorLine("KIVO", o.code, o.file));
      return o.code;
  }
  return 0;
}

}  // namespace stats
