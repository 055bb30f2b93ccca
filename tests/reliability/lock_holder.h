// Another program holding an area's lock: a forked child that takes it (through
// the format's own LockArea, or the deny-write open of an Ezycom text file),
// tells the test, and keeps it until it is released or killed.
#pragma once
#include <functional>
#include <sys/types.h>

namespace reliability {

class LockHolder {
 public:
  // take runs in the child and returns true when it holds the lock; the
  // constructor comes back once it does (held() false when it could not).
  explicit LockHolder(const std::function<bool()>& take);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }
  pid_t pid() const { return pid_; }
  // The child ends on its own (its files close and the lock goes with them).
  void Release();
  // SIGKILL: the child dies holding the lock.
  void Kill();

 private:
  void Reap();
  pid_t pid_ = -1;
  int release_fd_ = -1;  // closing it lets the child go on
  bool held_ = false;
};

}  // namespace reliability
