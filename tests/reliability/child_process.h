// Child processes for the reliability tests: a program started with its output
// going to a file, so that the lines it printed before it was killed can still be
// read; and a SIGKILL that reaps the child.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/run_program.h"

namespace reliability {

// Starts program with args (no shell); standard output and standard error are
// appended to out_path, standard input is /dev/null. cwd and file_size_limit of
// options are honoured. Returns the pid, or -1.
pid_t StartWithOutput(const std::string& program, const std::vector<std::string>& args,
                      const std::string& out_path, const kivo_test::RunOptions& options = {});

struct ChildEnd {
  bool killed = false;  // the SIGKILL ended it (it was still running)
  int exit_code = -1;   // when it had exited on its own
};

// Sends SIGKILL (harmless when the child has already exited) and reaps it.
ChildEnd KillAndReap(pid_t pid);
// Waits for the child to end on its own.
ChildEnd Reap(pid_t pid);

// The lines of a text, without their line ends ("\n" or "\r\n"); a last line
// without an end is kept.
std::vector<std::string> Lines(const std::string& text);

// Sleeps the calling test process (not through the platform's seam).
void SleepMicroseconds(long us);

}  // namespace reliability
