/*
 * Forks a child that takes the hold and then blocks on a pipe, so the hold belongs to another
 * process than the test's. One pipe carries commands down, the other carries reports up, a byte at
 * a time. Holds has to be called before Release, because the first report is still in the pipe and
 * Release expects to read 'd' next.
 */
#include "tests/support/holder_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kivo_test {

HolderProcess::HolderProcess(const std::function<bool()>& hold, const std::function<void()>& release) {
  int down[2], up[2];
  if (pipe(down) != 0 || pipe(up) != 0) {
    ADD_FAILURE() << "pipe";
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(down[1]);
    close(up[0]);
    char c = hold() ? 'r' : 'f';
    (void)!write(up[1], &c, 1);
    if (read(down[0], &c, 1) == 1) {
      release();
      c = 'd';
      (void)!write(up[1], &c, 1);
      (void)!read(down[0], &c, 1);  // until the parent closes the pipe
    }
    _exit(0);
  }
  close(down[0]);
  close(up[1]);
  to_child_ = down[1];
  from_child_ = up[0];
}

HolderProcess::~HolderProcess() {
  // Closing this end first ends the child's blocked read; otherwise waitpid would wait forever.
  if (to_child_ >= 0) close(to_child_);
  if (from_child_ >= 0) close(from_child_);
  if (pid_ > 0) {
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

bool HolderProcess::Release() {
  char c = 'g';
  if (write(to_child_, &c, 1) != 1) return false;
  return Next() == 'd';
}

void HolderProcess::Kill() {
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  // Already reaped, so the destructor must not wait for this pid again.
  pid_ = -1;
}

char HolderProcess::Next() {
  char c = 0;
  return read(from_child_, &c, 1) == 1 ? c : 0;
}

}  // namespace kivo_test
