/*
 * Asks the system about the output descriptor and the locale, writes whole buffers, and runs a
 * pager on a pipe. Pager input goes to fd() between Start and Finish; the destructor also calls
 * Finish, so a started pager is waited for even on an early return.
 */
#include "platform/terminal_output.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos_error.h"

namespace platform {

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

bool TerminalSize(int fd, int* columns, int* rows) {
  struct winsize ws {};
  if (!IsTerminal(fd) || ::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
  *columns = ws.ws_col;
  *rows = ws.ws_row;
  return true;
}

bool LocaleIsUtf8() {
  static const bool utf8 = [] {
    const char* saved = std::setlocale(LC_CTYPE, nullptr);
    // Copied, because the next setlocale call may overwrite the string that saved points to.
    std::string before = saved ? saved : "C";
    bool is_utf8 = false;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
      const char* set = ::nl_langinfo(CODESET);
      is_utf8 = set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
    }
    std::setlocale(LC_CTYPE, before.c_str());
    return is_utf8;
  }();
  return utf8;
}

IoStatus WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return IoStatus::Dos(DosErrorFromErrno(errno));
    }
    // Without this, a write that accepts nothing would be repeated forever.
    if (n == 0) return IoStatus::Dos(kDosDiskWriteError);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return IoStatus::Ok();
}

Pager::~Pager() { Finish(); }

bool Pager::Start(const std::string& command) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return false;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return false;
  }
  if (pid == 0) {
    ::dup2(pipe_fds[0], 0);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_fds[0]);
  ::signal(SIGPIPE, SIG_IGN);
  fd_ = pipe_fds[1];
  pid_ = pid;
  return true;
}

void Pager::Finish() {
  // The pipe must close before the wait: a pager reading to the end of its input would otherwise
  // never see it, and both processes would wait for each other.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (pid_ > 0) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // Makes a second Finish, such as the destructor's, do nothing.
  pid_ = -1;
}

}  // namespace platform
