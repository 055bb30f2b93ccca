// Helpers of the tests that run other FidoNet programs on our JAM areas: find
// an installed program, watch and pause child processes, see who holds the
// lock byte of a header file, give a child a network of its own (loopback
// only), talk to a line-based server, and write a mail packet for a tosser.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "msgbase/net_address.h"

namespace jam_test {

// The full path of an installed program (PATH, then the sbin directories);
// empty when it is not installed.
std::string FindInstalled(const std::string& name);

// A child process of the test. Killed and reaped when the object goes away.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();
  // The exit code once it ends within ms; -1 when a signal ended it, -2 when it
  // did not end in time (it is killed then).
  int WaitFor(int ms);
  // Stops it and waits until it is stopped; false when it ended first.
  bool Stop();
  void Continue();

 private:
  bool Reap(int options);
  pid_t pid_;
  bool ended_ = false;
  int status_ = 0;
};

// Who holds a lock on byte 0 of the file open at fd, as the kernel tells
// without taking it: 0 when nobody does, the holder's pid for a process
// lock, -1 for a lock that belongs to an open file handle.
pid_t LockHolder(int fd);

// Whether this machine lets a child make a network namespace of its own; why
// tells the reason when it does not.
bool PrivateNetworkAvailable(std::string* why);
// Runs fn in a forked child inside a new network namespace in which only the
// loopback interface exists (brought up), so a server started there can be
// reached from nowhere else. The child's result, or -2 when it ran past
// timeout_ms (it is killed then).
int RunInPrivateNetwork(const std::function<int()>& fn, int timeout_ms);

// A TCP client for line-based protocols (lines end with CR LF).
class LineClient {
 public:
  ~LineClient();
  // Connects to 127.0.0.1:port, trying again until timeout_ms has passed.
  bool Connect(uint16_t port, int timeout_ms);
  bool Send(const std::string& line);
  // The next line without its CR LF; false on timeout or end of the connection.
  bool ReadLine(std::string* line, int timeout_ms);

 private:
  int fd_ = -1;
  std::string pending_;
};

// crashmail's settings for a test in dir (its log, dupes, inbound "inb",
// outbound "outb" and "tmp" there): this node 2:201/3 fed by 2:201/0, the echo
// area KIVO.TEST at area_path and the NETMAIL and BAD areas at their paths, all
// of one kind ("JAM" or "MSG").
std::string CrashmailPrefs(const std::string& dir, const std::string& kind,
                           const std::string& area_path, const std::string& netmail_path,
                           const std::string& bad_path, int log_level);

// One message of a mail packet.
struct PacketMessage {
  std::string area;  // echo area tag; the message starts with "AREA:" and it
  std::string from;
  std::string to;
  std::string subject;
  std::string date = "04 Mar 26  10:20:30";
  std::vector<std::string> lines;  // text lines, control lines with their ^A
};

// A type 2+ mail packet from orig to dest holding the messages.
std::vector<uint8_t> BuildPacket(const msgbase::NetAddress& orig, const msgbase::NetAddress& dest,
                                 const std::vector<PacketMessage>& messages);

}  // namespace jam_test
