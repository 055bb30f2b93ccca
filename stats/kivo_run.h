// One run of kivo: the start-up checks, the dispatch of the command line
// (command_line.h), the error report of a refusal and the run-time error line
// of a failed file operation. Returns the exit code: 0 at every orderly end (the
// error report included), the DOS error number after a run-time error.
#pragma once
#include <string>
#include <vector>

#include "stats/console.h"

namespace stats {

constexpr const char* kMsgTooFewParameters =
    "To few parameters for this command. Type KIVO /? for help!";

int RunKivo(const std::vector<std::string>& args, Console& console);

}  // namespace stats
