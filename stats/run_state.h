// What one run of kivo holds from its start-up to its end.
#pragma once
#include <string>

#include "platform/clock.h"
#include "platform/file.h"
#include "stats/activity_log.h"
#include "stats/config_record.h"
#include "stats/console.h"
#include "stats/last_call_record.h"
#include "stats/macro_table.h"
#include "stats/outcome.h"

namespace stats {

struct RunState {
  explicit RunState(Console& c) : console(c) {}

  Console& console;
  ConfigFile cfg;         // kivo.cfg, open for the whole run
  ConfigRecord record;    // all zero until loaded
  std::string fd_dir;     // cleaned fdSystemDir, ending in a separator
  platform::LocalDateTime now;  // read once, at the start of the run
  std::string date_text;  // YYYY-MM-DD
  std::string time_text;  // HH:MM
  platform::File lastcall;
  std::string lastcall_path;
  LastCallRecord call;
  MacroTable macros;

  ActivityLog log() const { return ActivityLog(record.Text(kLogFileName), date_text, time_text); }
  // Loads kivo.cfg again (the read half of a read-modify-write).
  Outcome Load() { return Outcome::From(cfg.Load(&record), kConfigFileName); }
  Outcome Store() { return Outcome::From(cfg.Store(record), kConfigFileName); }
  // Logs one event line; a failed append stops the run with the log's error.
  Outcome LogEvent(const char* prefix, const char* event) const {
    ActivityLog l = log();
    return Outcome::From(l.Event(prefix, event), l.path());
  }
  // Reads record 0 of lastcall.fd into call.
  Outcome ReadLastCall();
};

}  // namespace stats
