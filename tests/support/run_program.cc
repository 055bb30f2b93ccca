/*
 * Starts programs or functions in forked children and turns the way they ended into plain values.
 * Run feeds the input, drains both outputs and reaps the child itself, while Spawn returns at once
 * and leaves the reaping to Wait. Both set up the child through PrepareChild just before execv;
 * RunLimited calls a function in the fork instead of starting a program.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace kivo_test {
namespace {

void PrepareChild(const RunOptions& o) {
  // Exit code 126 marks a failed chdir, 127 a failed execv. As the directory changes first, a
  // relative program path is looked up from cwd.
  if (!o.cwd.empty() && ::chdir(o.cwd.c_str()) != 0) _exit(126);
  for (const std::string& n : o.unset_env) ::unsetenv(n.c_str());
  for (const std::string& kv : o.env) {
    // Split at the first '=', so "A=b=c" sets A to "b=c". An entry without '=' is skipped.
    size_t eq = kv.find('=');
    if (eq != std::string::npos) ::setenv(kv.substr(0, eq).c_str(), kv.substr(eq + 1).c_str(), 1);
  }
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the child.
  // Both the limit and the ignored signal survive execv.
  if (o.file_size_limit >= 0) {
    struct rlimit rl;
    rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(o.file_size_limit);
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::signal(SIGXFSZ, SIG_IGN);
  }
}

// The pointers refer to the strings of program and args, which must outlive the result. execv
// needs the closing null pointer.
std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

std::string BinPath(const std::string& name) { return std::string(KIVO_BIN_DIR) + "/" + name; }

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options) {
  RunResult result;
  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0 || ::pipe(in_pipe) != 0) return result;
  std::vector<char*> argv = Argv(program, args);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in_pipe[0], 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    ::close(in_pipe[0]); ::close(in_pipe[1]);
    ::close(out_pipe[0]); ::close(out_pipe[1]);
    ::close(err_pipe[0]); ::close(err_pipe[1]);
    PrepareChild(options);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // Feed standard input, then close it so the child sees its end.
  const std::string& in = options.stdin_text;
  size_t sent = 0;
  ::signal(SIGPIPE, SIG_IGN);
  while (sent < in.size()) {
    ssize_t n = ::write(in_pipe[1], in.data() + sent, in.size() - sent);
    // SIGPIPE is ignored, so a child that ends without reading its input makes write fail here
    // rather than killing the test.
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  ::close(in_pipe[1]);
  // Both outputs are watched together: reading one to its end first could block for good while the
  // child waits on the other, full pipe.
  struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_count = 2;
  char buf[65536];
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the finished stream drops out while the other goes
        // on.
        fds[i].fd = -1;
        --open_count;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// stdin_text has no effect here, since the child reads from /dev/null.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const RunOptions& options) {
  std::vector<char*> argv = Argv(program, args);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, 0);
    ::dup2(null_fd, 1);
    ::dup2(null_fd, 2);
    PrepareChild(options);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunLimited(long limit, const std::function<int()>& fn) {
  pid_t pid = ::fork();
  if (pid == 0) {
    struct rlimit rl;
    rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(limit);
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::signal(SIGXFSZ, SIG_IGN);
    // Only the low 8 bits reach the parent: 256 comes back as 0 and -1 as 255.
    _exit(fn() & 0xFF);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace kivo_test
