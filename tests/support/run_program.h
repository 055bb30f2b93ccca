// Runs one of the built programs (or any program) as a real child process, the
// way a scheduler would: no shell, a chosen working directory, optional extra
// environment, standard input from /dev/null, and output captured.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kivo_test {

struct RunOptions {
  std::string cwd;                       // empty: the test's own
  std::vector<std::string> env;          // "NAME=value" added or replaced
  std::vector<std::string> unset_env;    // names removed
  long file_size_limit = -1;             // RLIMIT_FSIZE in bytes for the child; -1: none
  std::string stdin_text;                // fed to the child's standard input
};

struct RunResult {
  int exit_code = -1;     // exit status, or -1 when killed by a signal
  int signal = 0;         // the signal that ended it, 0 when it exited
  std::string out;        // standard output
  std::string err;        // standard error
};

// Full path of a built program: KIVO_BIN_DIR/name.
std::string BinPath(const std::string& name);

// Runs program (a path) with args and waits for it.
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options = {});

// Starts program without waiting; output goes to /dev/null. Returns the pid.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const RunOptions& options = {});
// Waits for a spawned child; returns its exit code, or -1 when a signal ended it.
int Wait(pid_t pid);

// Runs fn in a forked child with RLIMIT_FSIZE set to limit bytes (SIGXFSZ
// ignored); returns fn's result (0..255), or -1 when the child did not exit.
int RunLimited(long limit, const std::function<int()>& fn);

}  // namespace kivo_test
