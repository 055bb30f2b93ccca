/*
 * Forks a child that runs take(), sends its answer back as one byte through a pipe, then blocks
 * reading a second pipe. Closing that pipe's write end gives the child end-of-file and a normal
 * exit; SIGKILL cuts it off. Both ways end in Reap().
 */
#include "tests/reliability/lock_holder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace reliability {

LockHolder::LockHolder(const std::function<bool()>& take) {
  int ready[2], release[2];
  // Close-on-exec keeps programs started meanwhile from inheriting release's write end, which
  // would keep the child blocked after Release().
  if (::pipe2(ready, O_CLOEXEC) != 0) return;
  if (::pipe2(release, O_CLOEXEC) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    char answer = take() ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1) _exit(1);
    char c;
    while (::read(release[0], &c, 1) > 0) {
    }
    // Exiting runs no destructors of the parent's objects: what take() opened
    // is closed, and its locks given back, by the process's end.
    _exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_fd_ = release[1];
  char answer = 'n';
  // A child that dies before answering yields end-of-file, so held_ stays false.
  if (pid_ > 0 && ::read(ready[0], &answer, 1) == 1) held_ = answer == 'y';
  ::close(ready[0]);
}

LockHolder::~LockHolder() {
  if (pid_ > 0) Kill();
}

void LockHolder::Release() {
  if (release_fd_ >= 0) ::close(release_fd_);
  release_fd_ = -1;
  Reap();
}

void LockHolder::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  Reap();
}

void LockHolder::Reap() {
  if (pid_ > 0) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  if (release_fd_ >= 0) ::close(release_fd_);
  release_fd_ = -1;
}

}  // namespace reliability
