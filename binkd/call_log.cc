#include "binkd/call_log.h"

#include <algorithm>

#include "binkd/transfer_line.h"

namespace binkd {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The PID in "process PID exited by signal N" or "rc(PID)=N"; 0 when none.
uint32_t LeadingPid(std::string_view text) {
  uint64_t v = 0;
  size_t i = 0;
  while (i < text.size() && i < 10 && text[i] >= '0' && text[i] <= '9') v = v * 10 + static_cast<uint64_t>(text[i++] - '0');
  if (i == 0 || v > UINT32_MAX) return 0;
  return static_cast<uint32_t>(v);
}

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

void CallLog::Offer(const Session& s) {
  std::map<size_t, Candidate>* byDay = nullptr;
  if (s.kind == Kind::kInbound && s.gaveAddress) byDay = &inboundByDay_;
  if (s.kind == Kind::kOutbound) byDay = &outboundByDay_;
  if (byDay == nullptr) return;
  Candidate& c = (*byDay)[s.day];
  if (c.order <= s.order) c = Candidate{s.order, s.day, s.remote};
}

void CallLog::End(uint32_t pid, bool counted, bool good) {
  auto it = open_.find(pid);
  if (it == open_.end()) return;
  if (counted) days_[it->second.day].counts[good ? stats::kGoodConnects : stats::kBadConnects]++;
  Offer(it->second);
  open_.erase(it);
}

void CallLog::Start(uint32_t pid, Kind kind, size_t day) {
  // A start for a PID that still has something open ends that without its end line.
  End(pid, /*counted=*/true, /*good=*/false);
  Session& s = open_[pid];
  s.kind = kind;
  s.day = day;
  s.order = ++starts_;
}

void CallLog::Add(const LogLine& line) {
  const std::string_view text = line.text;
  if (text.empty()) return;
  const size_t today = DayIndex(line);
  // Only the lines that matter look their session up.
  const char first = text[0];
  if (first != 'c' && first != 'o' && first != 'i' && first != 'S' && first != 'L' && first != 'a' &&
      first != 'r' && first != 's' && first != 'd' && first != 'p') {
    return;
  }
  auto open = open_.find(line.pid);
  Session* s = open == open_.end() ? nullptr : &open->second;
  const bool inSession = s != nullptr && s->kind != Kind::kCall;
  switch (first) {
    case 'c':
      if (StartsWith(text, "call to ")) {
        Start(line.pid, Kind::kCall, today);
        days_[today].counts[stats::kOutboundCalls]++;
        open_[line.pid].remote.address = std::string(text.substr(8));
      }
      return;
    case 'o':
      if (StartsWith(text, "outgoing session with ")) {
        if (s == nullptr) {
          // The call was in a log that is not read: the session still counts.
          Start(line.pid, Kind::kOutbound, today);
          s = &open_[line.pid];
        }
        if (s->kind == Kind::kCall) {
          s->kind = Kind::kOutbound;
          ++sessions_;
        }
      }
      return;
    case 'i':
      if (StartsWith(text, "incoming session with ")) {
        Start(line.pid, Kind::kInbound, today);
        days_[today].counts[stats::kInboundCalls]++;
        ++sessions_;
      }
      return;
    case 'S':
      if (inSession && StartsWith(text, "SYS ") && !s->sawSys) {
        s->sawSys = true;
        ++sessionsWithSys_;
        s->remote.name = std::string(text.substr(4));
      }
      return;
    case 'L':
      if (inSession && StartsWith(text, "LOC ")) s->remote.location = std::string(text.substr(4));
      return;
    case 'a':
      if (inSession && StartsWith(text, "addr: ") && !s->gaveAddress && s->kind == Kind::kInbound) {
        std::string_view address = text.substr(6);
        address = address.substr(0, address.find(' '));
        s->gaveAddress = !address.empty();
        s->remote.address = std::string(address);
      }
      return;
    case 'r':
    case 's': {
      Transfer t;
      if (!ParseTransferLine(text, &t)) {
        if (StartsWith(text, "rc(")) {
          // The manager saw the process end: a call that never reached its
          // session, or a session without its end line, failed.
          if (uint32_t pid = LeadingPid(text.substr(3)); pid != 0) End(pid, true, false);
        }
        return;
      }
      DayTally& day = days_[s != nullptr ? s->day : today];
      if (t.received) {
        day.counts[stats::kFilesIn]++;
        day.counts[stats::kKilobytesIn] += static_cast<int64_t>(t.size);
        if (t.request) day.counts[stats::kRequests]++;
      } else {
        day.counts[stats::kFilesOut]++;
        day.counts[stats::kKilobytesOut] += static_cast<int64_t>(t.size);
      }
      return;
    }
    case 'd':
      if (StartsWith(text, "done (")) {
        const bool good = text.find(", OK, ") != std::string_view::npos;
        const bool bad = !good && text.find(", failed, ") != std::string_view::npos;
        if (!good && !bad) return;
        if (s == nullptr) {
          // The session began in a log that is not read: its end still counts.
          days_[today].counts[good ? stats::kGoodConnects : stats::kBadConnects]++;
          return;
        }
        End(line.pid, true, good);
      }
      return;
    case 'p':
      if (StartsWith(text, "process ") && text.find(" exited by signal ") != std::string_view::npos) {
        if (uint32_t pid = LeadingPid(text.substr(8)); pid != 0) End(pid, true, false);
      }
      return;
    default:
      return;
  }
}

CallLogResult CallLog::Finish(CalendarDay today) {
  for (const auto& [pid, s] : open_) Offer(s);
  open_.clear();
  CallLogResult result;
  result.sessions = sessions_;
  result.sessionsWithSys = sessionsWithSys_;
  // The year of the last line: that of today, or the year before when its month
  // comes after today's month.
  const int lastYear = today.year - (lastMonth_ > today.month ? 1 : 0);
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
