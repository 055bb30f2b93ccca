/*
 * Forks and execs a program with its streams redirected, then turns its wait status into a
 * ChildEnd. A pid from StartWithOutput goes to Reap or KillAndReap once, since the wait releases
 * it.
 */
#include "tests/reliability/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace reliability {

pid_t StartWithOutput(const std::string& program, const std::vector<std::string>& args,
                      const std::string& out_path, const kivo_test::RunOptions& options) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Setup failures exit with 126 and a failed exec with 127, so they show up in Reap, not as a
    // pid of -1.
    if (in < 0 || out < 0) _exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) _exit(126);
    // Negative means no limit. The ignored SIGXFSZ survives the exec, so a write past the limit
    // fails with EFBIG instead of killing the program.
    if (options.file_size_limit >= 0) {
      struct rlimit rl;
      rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(options.file_size_limit);
      ::setrlimit(RLIMIT_FSIZE, &rl);
      ::signal(SIGXFSZ, SIG_IGN);
    }
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

namespace {

ChildEnd EndOf(int status) {
  ChildEnd end;
  // Death by another signal leaves both defaults: killed false, exit_code -1.
  if (WIFSIGNALED(status)) end.killed = WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
  return end;
}

}  // namespace

ChildEnd KillAndReap(pid_t pid) {
  ::kill(pid, SIGKILL);
  return Reap(pid);
}

ChildEnd Reap(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0) return ChildEnd{};
  return EndOf(status);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\n\nb" gives "a", "" and "b"; "a\n" gives just "a", as start then equals the size.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

void SleepMicroseconds(long us) {
  struct timespec ts;
  ts.tv_sec = us / 1000000;
  ts.tv_nsec = (us % 1000000) * 1000;
  // When a signal interrupts it, nanosleep stores the time left in ts, so the next pass sleeps the
  // rest.
  while (::nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace reliability
