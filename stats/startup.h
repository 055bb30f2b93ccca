// The start-up of every kivo run, in its fixed order: kivo.cfg, the activity
// log, the mailer's directory and lastcall.fd, the texts of the run and the
// macro table. A missing file is refused with its message; any other failed
// file operation stops the run with its error.
#pragma once
#include "stats/outcome.h"
#include "stats/run_state.h"

namespace stats {

constexpr const char* kMsgNoConfig = "!ERROR: Cant find cfg file! Run KIVOCFG!";
constexpr const char* kMsgNoLog = "!ERROR: Cant find logfile! Run KIVOCFG!";
constexpr const char* kMsgNoLastCall = "!ERROR: Cant find lastcall.fd at ";  // + directory
constexpr const char* kLogNoLastCall = "!  Error: lastcall.fd not found at ";  // + directory

Outcome RunStartup(RunState& state);

}  // namespace stats
