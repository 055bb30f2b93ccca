// One run of kivo: the start-up checks, the dispatch of the command line, the
// error report of a refusal and the run-time error line of a failed file
// operation. Returns the exit code: 0 at every orderly end (the error report
// included), the DOS error number after a run-time error.
//
// Commands (the first parameter, exactly in upper or lower case):
//   /RESET W|M   /LIST   /UPDATE   /POST   /?
//   none         report from dailyCtlFile into dailyOutFile
//   other        report into the file so named; a second parameter names the template
// More than two parameters give the usage screen. -h and --help show it without
// any start-up check, --version prints the version.
#pragma once
#include <string>
#include <vector>

#include "stats/console.h"

namespace stats {

constexpr const char* kMsgTooFewParameters =
    "To few parameters for this command. Type KIVO /? for help!";

int RunKivo(const std::vector<std::string>& args, Console& console);

}  // namespace stats
