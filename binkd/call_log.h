// binkd's log turned into call counters per day and the last inbound and
// outbound remote, line by line: the log is fed through once, front to back
// (its rotated predecessors first), and nothing but the sessions still open
// and one tally per day is kept, whatever the log's size.
//
// Lines of concurrent sessions interleave, so every line belongs to the
// session of its PID. A session counts on the day it started:
//   "call to ADDR"            an outbound call (a new start for its PID)
//   "outgoing session with"   the call reached the remote
//   "incoming session with"   an inbound call (a new start for its PID)
//   "SYS", "LOC", "addr:"     the remote's name, location and addresses
//   "rcvd:" / "sent:"         a file in / out, with its size
//   "done (..., OK|failed,"   a good or a bad connect; the session ends
//   "process PID exited by signal N" (the manager's line) a bad connect
//   "rc(PID)="                the manager saw the process end: a call that
//                             never reached a session is a bad connect
// A new start for a PID that has a session open without its end line makes
// that one a bad connect. A session still open at the end of the log is a call
// and neither a good nor a bad connect.
//
// The log has no year: it is found at the end, reading back from the day that
// counts as today, where a month that goes up means the year before. The log
// may run on up to a month past today (a day counted again later); those
// lines count on no day. Days are
// therefore kept apart by a count of year changes while the log is read, and
// become dates in Finish().
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "binkd/day_tally.h"
#include "binkd/log_event.h"
#include "binkd/log_line.h"
#include "binkd/pid_table.h"

namespace binkd {

// A remote as the log showed it: the texts exactly as logged (escapes and all).
struct LoggedRemote {
  std::string name;      // SYS
  std::string location;  // LOC
  std::string address;   // inbound: the first "addr:"; outbound: the address called
};

struct CallLogResult {
  // Every day that has a session or a call, oldest first, none after today.
  std::vector<DayTally> days;
  // The latest inbound session, started by the end of today, that gave its
  // address, and the latest outbound session that reached the remote.
  std::optional<LoggedRemote> lastInbound;
  std::optional<LoggedRemote> lastOutbound;
  // Sessions (inbound, or outbound that reached the remote) and of them those
  // with a SYS line: none with SYS means a log below level 3.
  uint64_t sessions = 0;
  uint64_t sessionsWithSys = 0;

  // The tally of one day, or a tally of zeros for that date.
  DayTally Day(CalendarDay date) const;
};

class CallLog {
 public:
  // Feeds one line that ParseLogLine accepted. Most lines say nothing that
  // counts: they are turned away here, where the lines are read.
  void Add(const LogLine& line) {
    const LogEvent event = ClassifyLogText(line.text);
    if (event != LogEvent::kNone) Count(line, event);
  }
  // Ends the log: sessions still open count as calls only; dates are given.
  CallLogResult Finish(CalendarDay today);

 private:
  enum class Kind { kCall, kInbound, kOutbound };
  struct Session {
    Kind kind = Kind::kCall;
    size_t day = 0;       // index into days_
    uint64_t order = 0;   // when it started, among all starts
    bool sawSys = false;
    bool gaveAddress = false;
    LoggedRemote remote;
  };
  // A day as the log knows it: the count of year changes before it, month, day.
  using DayKey = uint32_t;
  struct Candidate {
    uint64_t order = 0;
    size_t day = 0;
    LoggedRemote remote;
  };

  void Count(const LogLine& line, LogEvent event);
  size_t DayIndex(const LogLine& line);
  // The open session of pid, or null. The lines of one session mostly come
  // one after another, so the last one found is kept at hand.
  Session* Find(uint32_t pid);
  // A new session of pid; one still open for it ends as a bad connect.
  Session& Start(uint32_t pid, Kind kind, size_t day);
  // Ends the open session of pid, as a good or a bad connect.
  void End(uint32_t pid, bool good);
  // Counts s as a bad connect and hands its remote on: it ends without its end line.
  void Abandon(Session* s);
  // Hands the remote of a session that ends on to the candidates (s keeps none of it).
  void Offer(Session* s);

  PidTable<Session> open_;
  uint32_t foundPid_ = 0;  // 0: none at hand
  Session* found_ = nullptr;
  std::map<DayKey, size_t> dayIndex_;
  DayKey cachedKey_ = 0;  // the day of the line before, found without the map
  size_t cachedIndex_ = 0;
  std::vector<DayTally> days_;
  uint32_t yearChanges_ = 0;
  int lastMonth_ = 0;
  uint64_t starts_ = 0;
  // The latest qualifying sessions of each day, so that days after today drop out.
  std::map<size_t, Candidate> inboundByDay_;
  std::map<size_t, Candidate> outboundByDay_;
  uint64_t sessions_ = 0;
  uint64_t sessionsWithSys_ = 0;
};

}  // namespace binkd
