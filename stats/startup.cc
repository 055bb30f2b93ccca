/*
 * Fills RunState with what the commands work on. The order matters because each step uses earlier
 * ones: the loaded record names the log and the directory of lastcall.fd, and the macro table
 * needs the decoded call. On success kivo.cfg and lastcall.fd stay open in the state for later
 * loads, stores and reads.
 */
#include "stats/startup.h"

#include "stats/fd_directory.h"
#include "stats/run_texts.h"

namespace stats {

// Seeks to the start first, so it can be called again on the open file, as RunUpdate does. The old
// call stays in place when the seek or the read fails.
Outcome RunState::ReadLastCall() {
  uint8_t bytes[kLastCallRecordSize];
  platform::IoStatus s = lastcall.Seek(0);
  if (s.ok()) s = lastcall.ReadExact(bytes, sizeof bytes);
  if (!s.ok()) return Outcome::IoError(s.code(), lastcall_path);
  call = LastCallRecord::Decode(bytes);
  return Outcome::Done();
}

Outcome RunStartup(RunState& st) {
  // Taken before anything can be logged, since log() puts date_text and time_text into the log it
  // makes.
  st.now = platform::Now();
  st.date_text = DateTextOf(st.now);
  st.time_text = TimeTextOf(st.now);

  if (!st.cfg.Open(kConfigFileName).ok()) return Outcome::Refused(kMsgNoConfig);
  if (Outcome o = st.Load(); !o.done()) return o;

  {
    // Only to prove that the log exists: kivo never creates it.
    platform::File log_file;
    if (!log_file.Open(st.record.Text(kLogFileName), platform::kOpenRead).ok()) {
      return Outcome::Refused(kMsgNoLog);
    }
  }
  if (Outcome o = st.Load(); !o.done()) return o;

  st.fd_dir = FdDirectory(st.record.Text(kFdSystemDir));
  st.lastcall_path = st.fd_dir + kLastCallFileName;
  if (!st.lastcall.Open(st.lastcall_path, platform::kOpenRead).ok()) {
    ActivityLog l = st.log();
    // If this line can't be logged, the log's own error is returned in place of the refusal.
    if (auto s = l.Plain(kLogNoLastCall + st.fd_dir); !s.ok()) return Outcome::IoError(s.code(), l.path());
    return Outcome::Refused(kMsgNoLastCall + st.fd_dir);
  }
  if (Outcome o = st.ReadLastCall(); !o.done()) return o;

  if (Outcome o = st.Load(); !o.done()) return o;
  // The table gets the totals as they stand now; RunUpdate and RunReset change them later without
  // building it again.
  MacroSources sources;
  sources.call = st.call;
  sources.now = st.now;
  sources.language = st.record.Text(kLanguage);
  sources.sysopName = st.record.Text(kSysopName);
  sources.systemName = st.record.Text(kSystemName);
  sources.location = st.record.Text(kLocation);
  sources.week = st.record.weekCounters();
  sources.month = st.record.monthCounters();
  st.macros = BuildMacroTable(sources);
  return Outcome::Done();
}

}  // namespace stats
