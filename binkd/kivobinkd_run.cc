/*
 * Runs the whole conversion: the command line and binkd's configuration decide which logs are read
 * and where the results go, and one CallLog counts over all the logs. Its result feeds the
 * optional history, then lastcall.fd, then the JSON. All checks and all reading of logs come
 * before the first write, so a failure there leaves the output files as they were. lastcall.fd is
 * replaced on each successful run, while setup.fd is only created when it is missing.
 */
#include "binkd/kivobinkd_run.h"

#include <optional>

#include "binkd/binkd_config.h"
#include "binkd/call_log.h"
#include "binkd/command_line.h"
#include "binkd/history_fill.h"
#include "binkd/json_report.h"
#include "binkd/log_reader.h"
#include "binkd/node_files.h"
#include "binkd/owned_file.h"
#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "stats/config_record.h"
#include "stats/fd_directory.h"
#include "stats/fd_setup_record.h"
#include "stats/last_call_record.h"

namespace binkd {

namespace {

constexpr size_t kMaxDirLength = 30;  // fdSystemDir in kivo.cfg
constexpr int kMaxRotated = 99;

constexpr const char kHelp[] =
    "kivobinkd turns binkd's log and configuration into lastcall.fd and setup.fd for kivo.\n"
    "\n"
    "  -c CONFIG    binkd's configuration (default /etc/binkd/binkd.cfg)\n"
    "  -l LOG       a log to read instead of the configured one and its rotated\n"
    "               predecessors; may be given more than once, read in that order\n"
    "  -d DIR       where lastcall.fd and setup.fd go (default: fdSystemDir of\n"
    "               ./kivo.cfg, else the current directory); at most 30 characters\n"
    "  --today DATE the day that counts as today, YYYY-MM-DD (default: now)\n"
    "  --json       also print the two days and the two remotes as JSON\n"
    "  --history    also add every whole day of the log that kivo-history.csv\n"
    "               (beside kivo.cfg, in the current directory) lacks\n"
    "  -h, --help   this text\n"
    "  --version    the version\n"
    "\n"
    "The programs: kivo (statistics report), kivopost (posts text files), kivocfg\n"
    "(configuration editor), kivoread (reads areas), kivobinkd (binkd's call data).";

std::string ErrorText(platform::IoStatus s) {
  return "error " + std::to_string(s.code()) + ": " + platform::DosErrorText(s.code());
}

// True for a directory as well as a file; any failure to look the path up counts as not there.
bool Exists(const std::string& path) {
  platform::DirEntry e;
  return platform::StatPath(path, &e).ok();
}

// The configured log and those of its rotated predecessors that exist, oldest
// first: LOG.N.gz ... LOG.2.gz, LOG.1 (or LOG.1.gz), LOG.
std::vector<std::string> RotatedLogs(const std::string& log) {
  std::vector<std::string> files;
  // Each number is tried, so a gap does not hide older logs: LOG.5.gz is found even without
  // LOG.4.gz. Counting down puts the oldest first, the order CallLog needs to notice changes of
  // year.
  for (int n = kMaxRotated; n >= 2; --n) {
    std::string name = log + "." + std::to_string(n) + ".gz";
    if (Exists(name)) files.push_back(name);
  }
  // Only one of the two is taken, since reading both forms of the same log would count its calls
  // twice.
  if (Exists(log + ".1")) {
    files.push_back(log + ".1");
  } else if (Exists(log + ".1.gz")) {
    files.push_back(log + ".1.gz");
  }
  if (Exists(log)) files.push_back(log);
  return files;
}

// DIR as given, or fdSystemDir of ./kivo.cfg, or the current directory; made
// absolute, without a trailing separator.
std::string TargetDirectory(const Options& o) {
  std::string dir;
  if (o.dir) {
    dir = *o.dir;
  } else {
    stats::ConfigRecord record;
    // A kivo.cfg that cannot be loaded is no error here: dir stays empty and becomes the current
    // directory below.
    if (stats::LoadConfigRecord(stats::kConfigFileName, &record).ok()) {
      dir = stats::CleanFdSystemDir(record.Text(stats::kFdSystemDir));
    }
  }
  if (dir.empty()) dir = ".";
  // The 30 character limit is checked on this absolute path, so a short relative -d can still turn
  // out too long. The loop below keeps the "/" of the root directory.
  dir = platform::FullPath(platform::NativePath(dir));
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool Environment(std::string_view name, std::string* value) { return platform::GetEnvironment(name, value); }

}  // namespace

// Returns 2 for a bad command line, 1 when the run fails later and 0 otherwise; warnings do not
// change the code. Help and version answer before any file is touched, and help wins if both are
// given.
int RunKivobinkd(const std::vector<std::string>& args, const LineOut& out, const LineOut& err) {
  Options o;
  std::string error;
  if (!ParseCommandLine(args, &o, &error)) {
    err("kivobinkd: " + error);
    err(kUsage);
    return 2;
  }
  if (o.help) {
    out(kUsage);
    out("");
    out(kHelp);
    return 0;
  }
  if (o.version) {
    out(kVersion);
    return 0;
  }
  // Returns the exit code so that a caller can report and leave in one statement.
  auto fail = [&err](const std::string& message) {
    err("kivobinkd: " + message);
    return 1;
  };
  auto warn = [&err](const std::string& message) { err("kivobinkd: warning: " + message); };

  CalendarDay today;
  if (o.today) {
    today = *o.today;
  } else {
    // The clock is read once and the date handed on, so a run that crosses midnight uses the same
    // day for counters, history and JSON.
    platform::LocalDateTime now = platform::Now();
    today = CalendarDay{now.year, now.month, now.day};
  }

  BinkdConfig config;
  platform::IoStatus cs = ReadBinkdConfig(o.config, Environment, &config);
  // With -l the logs are known without the configuration, so the run goes on; cs is kept because
  // setup.fd depends on it further down.
  if (!cs.ok() && o.logs.empty()) {
    return fail("cannot read binkd's configuration " + o.config + " (" + ErrorText(cs) + ")");
  }
  for (const auto& [file, code] : config.unreadableIncludes) {
    warn("skipped " + file + ", included by the configuration, which cannot be read (" +
         ErrorText(platform::IoStatus::Dos(code)) + ")");
  }

  std::vector<std::string> logs = o.logs;
  bool freshNode = false;
  if (logs.empty()) {
    if (config.log.empty()) {
      if (config.syslog) {
        return fail(o.config + " logs only to syslog; kivobinkd needs a log file: add a \"log\" line");
      }
      return fail(o.config + " names no log file; kivobinkd needs one: add a \"log\" line");
    }
    logs = RotatedLogs(config.log);
    // A configured log of which no file exists yet is not an error: the loop below has nothing to
    // read and the counters come out as zeros.
    freshNode = logs.empty();
  }
  // A configuration that sets no loglevel gives no warning.
  if (config.loglevel && *config.loglevel < 2) {
    warn("binkd's loglevel is " + std::to_string(*config.loglevel) +
         ": binkd logs calls only from loglevel 2, names and locations from 3");
  }

  const std::string dir = TargetDirectory(o);
  if (dir.size() > kMaxDirLength) {
    return fail("the directory " + dir + " is " + std::to_string(dir.size()) +
                " characters long; fdSystemDir in kivo.cfg holds 30: give a shorter -d DIR");
  }
  if (!platform::DirectoryExists(dir)) {
    return fail("the directory " + dir + (Exists(dir) ? " is not a directory" : " does not exist"));
  }

  // One CallLog takes all files as a single stream, so a session that starts in one log and ends
  // in the next stays one call.
  CallLog log;
  LogReadStats stats;
  for (const std::string& file : logs) {
    // One unreadable log ends the run, because counts from only some of the logs would replace the
    // earlier lastcall.fd.
    if (auto s = ReadLogFile(file, &log, &stats); !s.ok()) {
      return fail("cannot read the log " + file + " (" + ErrorText(s) + "); lastcall.fd is left as it was");
    }
  }
  CallLogResult result = log.Finish(today);
  if (freshNode) warn("there is no log " + config.log + " yet: lastcall.fd gets zeros");
  if (stats.skipped > 0) {
    warn(std::to_string(stats.skipped) + (stats.skipped == 1 ? " line was" : " lines were") +
         " skipped: not binkd's, or longer than 1 KB");
  }
  for (const std::string& file : stats.truncated) warn(file + " breaks off early; read up to there");
  // Without the test for sessions, a log that has none would be blamed on the loglevel.
  if (result.sessions > 0 && result.sessionsWithSys == 0) {
    warn("the log has no SYS lines (binkd's loglevel 2?): names and locations stay empty; "
         "set loglevel 3 or more");
  }

  // History goes first, so that when it fails lastcall.fd has not been touched. If lastcall.fd
  // fails afterwards, the added days stay, and a repeated run finds them present and does not add
  // them twice.
  if (o.history) {
    size_t added = 0;
    std::vector<std::string> damaged;
    platform::IoStatus s = FillHistory(result, today, &added, &damaged);
    // Damaged lines are reported before the status is looked at, so they show even when the write
    // failed.
    for (const std::string& w : damaged) warn(w);
    if (!s.ok()) {
      return fail(std::string("cannot write ") + stats::kHistoryFileName + " (" + ErrorText(s) +
                  "); it and lastcall.fd are left as they were");
    }
  }
  const stats::LastCallRecord record = MakeLastCallRecord(result, today);
  if (auto s = ReplaceFile(dir, stats::kLastCallFileName, LastCallBytes(record)); !s.ok()) {
    return fail("cannot write " + platform::WithSeparator(dir) + stats::kLastCallFileName + " (" + ErrorText(s) +
                ")");
  }
  const std::string setup = platform::WithSeparator(dir) + stats::kFdSetupFileName;
  // An existing setup.fd is left alone, whatever the configuration now says.
  if (!Exists(setup) && !cs.ok()) {
    // Its names come from the configuration: one made without them would stay so.
    warn(setup + " is not written: it takes its names from binkd's configuration, which cannot be read");
  } else if (!Exists(setup)) {
    platform::IoStatus s = CreateFileOnce(dir, stats::kFdSetupFileName, SetupBytes(dir, config));
    // 5 from the rename: another run made it first, which is as good.
    if (!s.ok() && !Exists(setup)) return fail("cannot write " + setup + " (" + ErrorText(s) + ")");
  }
  // Printed last and from the same record, so the JSON shows what was stored, limits included, and
  // appears only after the files were dealt with.
  if (o.json) out(JsonReport(record, today));
  return 0;
}

}  // namespace binkd
