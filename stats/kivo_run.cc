/*
 * Turns the parsed command line into one action and its Outcome into the process exit code. Help,
 * version and picture commands are answered first and return before a RunState exists, so they
 * work without the start-up checks. Every other kind passes through RunStartup and then Dispatch,
 * which share that one RunState.
 */
#include "stats/kivo_run.h"

#include "stats/command_line.h"
#include "stats/picture_command.h"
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

Outcome Dispatch(const Command& c, RunState& st) {
  switch (c.kind) {
    case Command::kReport:
      // A file name given on the command line wins; otherwise the one stored in the configuration
      // record is used, which is why the record must be loaded before dispatch.
      return RunReport(st, c.out ? *c.out : st.record.Text(kDailyOutFile),
                       c.ctl ? *c.ctl : st.record.Text(kDailyCtlFile));
    case Command::kList:
      return RunList(st);
    case Command::kUpdate:
      return RunUpdate(st);
    case Command::kResetWeek:
      return RunReset(st, ResetWhich::kWeek);
    case Command::kResetMonth:
      return RunReset(st, ResetWhich::kMonth);
    // Ends as done with nothing reset and no message, unlike a missing parameter, which is
    // refused.
    case Command::kResetOther:
      return Outcome::Done();
    case Command::kResetMissing:
      return Outcome::Refused(kMsgTooFewParameters);
    case Command::kPost:
      return RunPost(st);
    case Command::kUsage:
    case Command::kHelp:
    case Command::kVersion:
    case Command::kSvg:
    case Command::kHtml:
    case Command::kPictureUsage:
      ShowUsage(st.console);
      return Outcome::Done();
  }
  return Outcome::Done();
}

}  // namespace

int RunKivo(const std::vector<std::string>& args, Console& console) {
  const Command command = ParseCommandLine(args);
  if (command.kind == Command::kHelp) {
    ShowUsage(console);
    return 0;
  }
  if (command.kind == Command::kVersion) {
    console.out().WriteLine(kVersionText);
    return 0;
  }
  if (command.kind == Command::kSvg || command.kind == Command::kHtml || command.kind == Command::kPictureUsage) {
    return RunPicture(command, console);
  }
  RunState st(console);
  Outcome o = RunStartup(st);
  // A start-up that was refused or failed skips the command, and its outcome goes through the same
  // switch below as a command's own.
  if (o.done()) o = Dispatch(command, st);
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
