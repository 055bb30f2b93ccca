// A forked child that takes a hold on a file (a lock, a deny-write open) for a
// test: it reports one byte when it holds it ('r') or could not ('f'), lets go
// when told to and reports 'd'. The child runs no test code: it only reports
// through the pipe.
#pragma once
#include <sys/types.h>

#include <functional>

namespace kivo_test {

class HolderProcess {
 public:
  // hold runs in the child: returns true when the hold is taken. release lets go.
  HolderProcess(const std::function<bool()>& hold, const std::function<void()>& release);
  ~HolderProcess();
  HolderProcess(const HolderProcess&) = delete;
  HolderProcess& operator=(const HolderProcess&) = delete;
  // Waits for the child's report of its hold.
  bool Holds() { return Next() == 'r'; }
  // Tells the child to let go and waits until it has.
  bool Release();
  // Ends the child without letting go by itself.
  void Kill();

 private:
  char Next();
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
};

}  // namespace kivo_test
