// What kivoread needs to know about where its output goes, and the pager it
// hands long output to: whether a descriptor is a terminal and its size, whether
// the locale's character set is UTF-8, whole writes that report their failure,
// and a pager program fed through a pipe.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io_status.h"

namespace platform {

bool IsTerminal(int fd);
// The terminal's columns and rows; false (and nothing set) when fd is not a
// terminal or does not tell its size.
bool TerminalSize(int fd, int* columns, int* rows);
// True when the character set of the user's locale (LC_ALL, LC_CTYPE, LANG) is
// UTF-8. Reads the environment once through setlocale.
bool LocaleIsUtf8();

// Writes all of bytes to fd, again after EINTR and short writes. The DOS error
// of the failed write (101 for a full disk) otherwise.
IoStatus WriteAll(int fd, std::string_view bytes);

// A pager program with its standard input a pipe from this process. The
// command runs through /bin/sh -c, as a user's $PAGER is written for a shell.
class Pager {
 public:
  Pager() = default;
  Pager(const Pager&) = delete;
  Pager& operator=(const Pager&) = delete;
  ~Pager();

  // Starts command; false when it cannot be started (nothing then runs).
  // While it runs SIGPIPE is ignored, so that a pager the user quits early
  // ends the writes with an error instead of this process.
  bool Start(const std::string& command);
  // The write end of the pipe; -1 when not started.
  int fd() const { return fd_; }
  // Closes the pipe and waits for the pager to end.
  void Finish();

 private:
  int fd_ = -1;
  int pid_ = -1;
};

}  // namespace platform
