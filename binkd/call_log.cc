#include "binkd/call_log.h"

#include <algorithm>
#include <utility>

#include "binkd/transfer_line.h"

namespace binkd {

namespace {

// The PID in "process PID exited by signal N" or "rc(PID)=N"; 0 when none.
uint32_t LeadingPid(std::string_view text) {
  uint64_t v = 0;
  size_t i = 0;
  while (i < text.size() && i < 10 && text[i] >= '0' && text[i] <= '9') v = v * 10 + static_cast<uint64_t>(text[i++] - '0');
  if (i == 0 || v > UINT32_MAX) return 0;
  return static_cast<uint32_t>(v);
}

// Adds the size of a file to a day's bytes; a sum past what an int64_t holds
// stays there (binkd logs sizes of up to 20 digits).
void AddBytes(int64_t* total, uint64_t size) {
  constexpr uint64_t kMax = static_cast<uint64_t>(INT64_MAX);
  const uint64_t room = kMax - static_cast<uint64_t>(*total);
  *total = size >= room ? INT64_MAX : *total + static_cast<int64_t>(size);
}

// How far past today a log may run: a day is counted again within a month.
constexpr int64_t kMaxDaysAfterToday = 31;

}  // namespace

DayTally CallLogResult::Day(CalendarDay date) const {
  for (const DayTally& d : days) {
    if (d.date == date) return d;
  }
  DayTally zero;
  zero.date = date;
  return zero;
}

size_t CallLog::DayIndex(const LogLine& line) {
  // Mostly the day of the line before.
  if (line.month == lastMonth_ &&
      cachedKey_ == ((yearChanges_ << 9) | (static_cast<uint32_t>(line.month) << 5) | static_cast<uint32_t>(line.day))) {
    return cachedIndex_;
  }
  uint32_t changes = yearChanges_;
  if (lastMonth_ == 0) {
    lastMonth_ = line.month;
  } else if (line.month < lastMonth_) {
    ++yearChanges_;
    changes = yearChanges_;
    lastMonth_ = line.month;
  } else if (line.month == 12 && lastMonth_ == 1 && line.day == 31 && yearChanges_ > 0) {
    // A line of 31 December written just after the first of January by a
    // session that was slower to log: it belongs to the year before.
    changes = yearChanges_ - 1;
  } else {
    lastMonth_ = line.month;
  }
  const DayKey key = (changes << 9) | (static_cast<uint32_t>(line.month) << 5) | static_cast<uint32_t>(line.day);
  if (key == cachedKey_ && !days_.empty()) return cachedIndex_;
  auto [it, added] = dayIndex_.try_emplace(key, days_.size());
  if (added) days_.emplace_back();
  cachedKey_ = key;
  cachedIndex_ = it->second;
  return cachedIndex_;
}

void CallLog::Offer(Session* s) {
  std::map<size_t, Candidate>* byDay = nullptr;
  if (s->kind == Kind::kInbound && s->gaveAddress) byDay = &inboundByDay_;
  if (s->kind == Kind::kOutbound) byDay = &outboundByDay_;
  if (byDay == nullptr) return;
  Candidate& c = (*byDay)[s->day];
  if (c.order <= s->order) {
    c.order = s->order;
    c.day = s->day;
    std::swap(c.remote, s->remote);
  }
}

CallLog::Session* CallLog::Find(uint32_t pid) {
  if (pid == foundPid_) return found_;
  Session* s = open_.Find(pid);
  if (s != nullptr) {
    foundPid_ = pid;
    found_ = s;
  }
  return s;
}

void CallLog::Abandon(Session* s) {
  days_[s->day].counts[stats::kBadConnects]++;
  Offer(s);
}

void CallLog::End(uint32_t pid, bool good) {
  Session* s = Find(pid);
  if (s == nullptr) return;
  days_[s->day].counts[good ? stats::kGoodConnects : stats::kBadConnects]++;
  Offer(s);
  foundPid_ = 0;
  open_.Remove(pid);
}

CallLog::Session& CallLog::Start(uint32_t pid, Kind kind, size_t day) {
  Session* s = Find(pid);
  if (s != nullptr) {
    // A start for a PID that still has something open ends that without its
    // end line; its place serves the new session.
    Abandon(s);
    s->sawSys = false;
    s->gaveAddress = false;
    s->remote.name.clear();
    s->remote.location.clear();
    s->remote.address.clear();
  } else {
    s = open_.Add(pid);
    foundPid_ = pid;
    found_ = s;
  }
  s->kind = kind;
  s->day = day;
  s->order = ++starts_;
  return *s;
}

void CallLog::Count(const LogLine& line, LogEvent event) {
  const std::string_view text = line.text;
  // The year changes are seen on the lines that count: sessions come and go
  // every day, so no month is missed.
  const size_t today = DayIndex(line);
  const uint32_t pid = line.pid;
  if (pid == 0) return;
  Session* s = Find(pid);
  const bool inSession = s != nullptr && s->kind != Kind::kCall;
  switch (event) {
    case LogEvent::kNone:
      return;
    case LogEvent::kCall:
      Start(pid, Kind::kCall, today).remote.address.assign(text.substr(8));
      days_[today].counts[stats::kOutboundCalls]++;
      return;
    case LogEvent::kOutgoing:
      if (s == nullptr) {
        // The call was in a log that is not read: the session still counts.
        Start(pid, Kind::kOutbound, today);
        ++sessions_;
      } else if (s->kind == Kind::kCall) {
        s->kind = Kind::kOutbound;
        ++sessions_;
      }
      return;
    case LogEvent::kIncoming:
      Start(pid, Kind::kInbound, today);
      days_[today].counts[stats::kInboundCalls]++;
      ++sessions_;
      return;
    case LogEvent::kSys:
      if (inSession && !s->sawSys) {
        s->sawSys = true;
        ++sessionsWithSys_;
        s->remote.name.assign(text.substr(4));
      }
      return;
    case LogEvent::kLoc:
      if (inSession) s->remote.location.assign(text.substr(4));
      return;
    case LogEvent::kAddr:
      if (inSession && !s->gaveAddress && s->kind == Kind::kInbound) {
        std::string_view address = text.substr(6);
        address = address.substr(0, address.find(' '));
        s->gaveAddress = !address.empty();
        s->remote.address.assign(address);
      }
      return;
    case LogEvent::kTransfer: {
      Transfer t;
      if (!ParseTransferLine(text, &t)) return;
      DayTally& day = days_[s != nullptr ? s->day : today];
      if (t.received) {
        day.counts[stats::kFilesIn]++;
        AddBytes(&day.counts[stats::kKilobytesIn], t.size);
        if (t.request) day.counts[stats::kRequests]++;
      } else {
        day.counts[stats::kFilesOut]++;
        AddBytes(&day.counts[stats::kKilobytesOut], t.size);
      }
      return;
    }
    case LogEvent::kManagerEnd: {
      // "rc(PID)=N": the manager saw the process end, so a call that never
      // reached its session, or a session without its end line, failed.
      // "process PID exited by signal N": the session was killed.
      const uint32_t ended = LeadingPid(text.substr(text[0] == 'r' ? 3 : 8));
      if (ended != 0) End(ended, false);
      return;
    }
    case LogEvent::kDone: {
      const bool good = text.find(", OK, ") != std::string_view::npos;
      const bool bad = !good && text.find(", failed, ") != std::string_view::npos;
      if (!good && !bad) return;
      if (s == nullptr) {
        // The session began in a log that is not read: its end still counts.
        days_[today].counts[good ? stats::kGoodConnects : stats::kBadConnects]++;
        return;
      }
      End(pid, good);
      return;
    }
  }
}

CallLogResult CallLog::Finish(CalendarDay today) {
  open_.ForEach([this](uint32_t, Session& s) { Offer(&s); });
  open_.Clear();
  foundPid_ = 0;
  CallLogResult result;
  result.sessions = sessions_;
  result.sessionsWithSys = sessionsWithSys_;
  // The year of the log's last day: the latest that puts it no more than
  // kMaxDaysAfterToday after today. A log read for a day counted again later
  // runs on past it; one whose end lies further on ended the year before.
  int lastYear = today.year;
  if (!dayIndex_.empty()) {
    const DayKey lastKey = dayIndex_.rbegin()->first;
    const int month = static_cast<int>((lastKey >> 5) & 15);
    const int day = static_cast<int>(lastKey & 31);
    const int64_t latest = stats::SerialOf(today) + kMaxDaysAfterToday;
    lastYear = today.year + 1;
    while (stats::SerialOf(CalendarDay{lastYear, month, day}) > latest) --lastYear;
  }
  std::vector<std::pair<DayKey, size_t>> order(dayIndex_.begin(), dayIndex_.end());
  std::vector<bool> keep(days_.size(), false);
  for (const auto& [key, index] : order) {
    DayTally d = days_[index];
    d.date.year = lastYear - static_cast<int>(yearChanges_ - (key >> 9));
    d.date.month = static_cast<int>((key >> 5) & 15);
    d.date.day = static_cast<int>(key & 31);
    days_[index].date = d.date;
    if (d.date > today) continue;
    keep[index] = true;
    result.days.push_back(d);
  }
  auto latest = [&](const std::map<size_t, Candidate>& byDay) -> std::optional<LoggedRemote> {
    const Candidate* best = nullptr;
    for (const auto& [day, c] : byDay) {
      if (keep[day] && (best == nullptr || c.order > best->order)) best = &c;
    }
    if (best == nullptr) return std::nullopt;
    return best->remote;
  };
  result.lastInbound = latest(inboundByDay_);
  result.lastOutbound = latest(outboundByDay_);
  return result;
}

}  // namespace binkd
