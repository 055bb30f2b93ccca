// Running another program: fork and exec, no shell, waiting for its end.
#pragma once
#include <string>
#include <vector>

#include "platform/io_status.h"

namespace platform {

// Runs program (a path) with args as its arguments (argv[1] onwards) and waits.
// *exit_code gets its exit status, or 128 + the signal that ended it.
// Failure to start: 2 when the program file is missing, otherwise its DOS error.
IoStatus RunProgram(const std::string& program, const std::vector<std::string>& args,
                    int* exit_code);

// Splits a command line at blanks (spaces and tabs) into arguments; runs of
// blanks count as one, and no quoting is interpreted.
std::vector<std::string> SplitAtBlanks(const std::string& line);

}  // namespace platform
