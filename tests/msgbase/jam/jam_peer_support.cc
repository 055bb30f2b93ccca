/*
 * Runs other programs under control of a test and speaks to them in their own formats. Child
 * processes are tracked by one object that alone reaps them, so an exit status is collected once
 * and kept for later calls. Waiting is done against deadlines on a monotonic clock, by short polls
 * or by poll() on a socket. Network isolation always happens in a forked child, so the test
 * process keeps its own namespace. The packet and settings builders only return data; writing it
 * to disk is left to the caller.
 */
#include "tests/msgbase/jam/jam_peer_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "msgbase/text_date.h"

namespace jam_test {

namespace {

int64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void PauseMs(int ms) {
  // Splits the time because tv_nsec must stay below one second: 2500 ms becomes 2 s and 500000000
  // ns.
  struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

bool IsExecutable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Brings the loopback interface of the current network namespace up.
bool LoopbackUp() {
  // The datagram socket carries no traffic; the interface ioctls just need some socket to act on.
  int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return false;
  struct ifreq ifr = {};
  std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  // The current flags are read first so that setting IFF_UP keeps the others as they are.
  bool ok = ::ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
  if (ok) {
    ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP | IFF_RUNNING);
    ok = ::ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
  }
  ::close(s);
  return ok;
}

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) { msgbase::PutU16(out.data() + at, v); }

// Low byte first, whatever the byte order of the machine: 0x0102 is appended as 02 01.
void Append16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void AppendZ(std::vector<uint8_t>& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

}  // namespace

std::string FindInstalled(const std::string& name) {
  std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Added after PATH, so a program found through PATH wins over one in these directories.
  dirs += ":/usr/sbin:/sbin:/usr/local/sbin:/usr/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && IsExecutable(dir + "/" + name)) return dir + "/" + name;
    // After the last piece this makes start one larger than the size, which ends the loop; empty
    // pieces, as from "::", were skipped above.
    start = end + 1;
  }
  return std::string();
}

Child::~Child() {
  if (!ended_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::kill(pid_, SIGCONT);
    Reap(0);
  }
}

// Once ended_ is set, waitpid is not called again and the other methods send no more signals,
// since the kernel may give the pid to another process. A status that reports neither exit nor
// signal death leaves the child counted as running.
bool Child::Reap(int options) {
  if (ended_) return true;
  int status = 0;
  pid_t got = ::waitpid(pid_, &status, options);
  if (got == pid_ && (WIFEXITED(status) || WIFSIGNALED(status))) {
    ended_ = true;
    status_ = status;
    return true;
  }
  if (got < 0 && errno == ECHILD) ended_ = true;
  return ended_;
}

bool Child::Running() { return !Reap(WNOHANG); }

int Child::WaitFor(int ms) {
  const int64_t until = NowMs() + ms;
  while (!Reap(WNOHANG)) {
    if (NowMs() >= until) {
      ::kill(pid_, SIGKILL);
      ::kill(pid_, SIGCONT);
      // Blocks until the killed child is collected, so no zombie is left behind.
      Reap(0);
      return -2;
    }
    PauseMs(5);
  }
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

bool Child::Stop() {
  if (ended_ || ::kill(pid_, SIGSTOP) != 0) return false;
  int status = 0;
  // WUNTRACED makes waitpid report a stop as well as an end. Waiting here matters because kill()
  // may return before the child has actually stopped.
  pid_t got = ::waitpid(pid_, &status, WUNTRACED);
  if (got == pid_ && WIFSTOPPED(status)) return true;
  if (got == pid_) {
    // This waitpid has consumed the exit status, so it is saved here for a later WaitFor.
    ended_ = true;
    status_ = status;
  }
  return false;
}

void Child::Continue() {
  if (!ended_) ::kill(pid_, SIGCONT);
}

pid_t LockHolder(int fd) {
  struct flock fl = {};
  // Asking about a write lock finds read locks too, as a write lock conflicts with both. F_GETLK
  // does not report process locks of the caller itself.
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  if (::fcntl(fd, F_GETLK, &fl) != 0) return 0;
  if (fl.l_type == F_UNLCK) return 0;
  return fl.l_pid > 0 ? fl.l_pid : -1;
}

bool PrivateNetworkAvailable(std::string* why) {
  pid_t pid = ::fork();
  // The child's exit code carries the outcome back: 1 when unshare failed, 2 when loopback stayed
  // down, 0 when both worked.
  if (pid == 0) {
    if (::unshare(CLONE_NEWNET) != 0) _exit(1);
    _exit(LoopbackUp() ? 0 : 2);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    *why = "cannot start a child process";
    return false;
  }
  switch (WEXITSTATUS(status)) {
    case 0: return true;
    case 1: *why = "no permission to make a network namespace (needs root or CAP_SYS_ADMIN)"; return false;
    default: *why = "cannot bring up the loopback interface of a new network namespace"; return false;
  }
}

int RunInPrivateNetwork(const std::function<int()>& fn, int timeout_ms) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::unshare(CLONE_NEWNET) != 0 || !LoopbackUp()) _exit(99);
    // An exit code has eight bits, so fn should return 0 to 255 and avoid 99, which stands for a
    // failed network setup.
    _exit(fn() & 0xFF);
  }
  if (pid < 0) return -1;
  Child child(pid);
  return child.WaitFor(timeout_ms);
}

LineClient::~LineClient() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineClient::Connect(uint16_t port, int timeout_ms) {
  const int64_t until = NowMs() + timeout_ms;
  for (;;) {
    // Each try takes a fresh socket, because one whose connect failed cannot be relied on for
    // another. At least one try is made, even with a timeout of 0.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) == 0) return true;
    ::close(fd_);
    fd_ = -1;
    if (NowMs() >= until) return false;
    PauseMs(20);
  }
}

bool LineClient::Send(const std::string& line) {
  const std::string data = line + "\r\n";
  size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed connection
    // into an error return instead of a SIGPIPE that would end the test.
    ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool LineClient::ReadLine(std::string* line, int timeout_ms) {
  const int64_t until = NowMs() + timeout_ms;
  for (;;) {
    // Buffered data is looked at before the deadline, so a complete line is returned even when
    // time is up. If one recv brings "a\r\nb\r\n", this call gives "a" and the next gives "b"
    // without touching the socket. A partial line stays in pending_ after a timeout.
    size_t eol = pending_.find('\n');
    if (eol != std::string::npos) {
      *line = pending_.substr(0, eol);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      pending_.erase(0, eol + 1);
      return true;
    }
    const int64_t left = until - NowMs();
    if (left <= 0) return false;
    struct pollfd p = {fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buf[8192];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return false;
    pending_.append(buf, static_cast<size_t>(n));
  }
}

std::vector<uint8_t> BuildPacket(const msgbase::NetAddress& orig, const msgbase::NetAddress& dest,
                                 const std::vector<PacketMessage>& messages) {
  // The packet header has a fixed 58 bytes; fields not set below stay zero.
  std::vector<uint8_t> out(58, 0);
  Put16(out, 0, orig.node);
  Put16(out, 2, dest.node);
  Put16(out, 4, 2026);  // year, month from 0, day, hour, minute, second
  // Counted from 0, so 2 is March.
  Put16(out, 6, 2);
  Put16(out, 8, 4);
  Put16(out, 10, 10);
  Put16(out, 12, 20);
  Put16(out, 14, 30);
  Put16(out, 18, 2);  // packet type 2
  Put16(out, 20, orig.net);
  Put16(out, 22, dest.net);
  out[24] = 0xFE;  // product code: none assigned
  Put16(out, 34, orig.zone);
  Put16(out, 36, dest.zone);
  out[40] = 0x00;  // capability word, byte-swapped copy: type 2+
  out[41] = 0x01;
  // The same capability word in normal order, bytes 01 00, against 00 01 at offset 40.
  Put16(out, 44, 0x0001);
  Put16(out, 46, orig.zone);
  Put16(out, 48, dest.zone);
  Put16(out, 50, orig.point);
  Put16(out, 52, dest.point);
  for (const PacketMessage& m : messages) {
    // Every message opens with the word 2; a 0 in this place ends the packet.
    Append16(out, 2);
    Append16(out, orig.node);
    Append16(out, dest.node);
    Append16(out, orig.net);
    Append16(out, dest.net);
    Append16(out, 0);  // attribute
    Append16(out, 0);  // cost
    std::string date = m.date;
    // The date field is exactly 20 bytes with its zero: shorter dates are padded with blanks,
    // longer ones cut.
    date.resize(19, ' ');
    AppendZ(out, date);
    AppendZ(out, m.to);
    AppendZ(out, m.from);
    AppendZ(out, m.subject);
    std::string text;
    // The area line has to be the first line of the text; without an area it is left out. Lines
    // end with a bare CR.
    if (!m.area.empty()) text += "AREA:" + m.area + "\r";
    for (const std::string& l : m.lines) text += l + "\r";
    AppendZ(out, text);
  }
  Append16(out, 0);
  return out;
}

std::string CrashmailPrefs(const std::string& d, const std::string& kind,
                           const std::string& area_path, const std::string& netmail_path,
                           const std::string& bad_path, int log_level) {
  return "SYSOP \"Test Sysop\"\n"
         "LOGFILE \"" + d + "/crashmail.log\"\n"
         "LOGLEVEL " + std::to_string(log_level) + "\n"
         "DUPEFILE \"" + d + "/dupes\" 200\n"
         "DUPEMODE IGNORE\n"
         "INBOUND \"" + d + "/inb\"\n"
         "OUTBOUND \"" + d + "/outb\"\n"
         "TEMPDIR \"" + d + "/tmp\"\n"
         "CREATEPKTDIR \"" + d + "/tmp\"\n"
         "PACKETDIR \"" + d + "/outb\"\n"
         "STATSFILE \"" + d + "/stats\"\n"
         "DEFAULTZONE 2\n"
         "AKA 2:201/3\n"
         "DOMAIN \"FidoNet\"\n"
         "NODE 2:201/0.0 \"\" \"\"\n"
         "NETMAIL \"NETMAIL\" 2:201/3 " + kind + " \"" + netmail_path + "\"\n"
         "AREA \"BAD\" 2:201/3 " + kind + " \"" + bad_path + "\"\n"
         "AREA \"KIVO.TEST\" 2:201/3 " + kind + " \"" + area_path + "\"\n";
}

}  // namespace jam_test
