/*
 * Converts the history between its CSV text and a History, and appends new days to the file.
 * ParseHistory accepts a day only if it comes after the last accepted one, so days rises strictly;
 * the binary search in Find and the merge in AddMissingDays depend on that. Rejected lines are
 * kept with the number of good days before them, which lets HistoryFileText put them back in
 * place. AppendHistoryDay goes through ReadHistory first and compares the new day with the last
 * good one before it opens the file for writing.
 */
#include "stats/history_file.h"

#include <algorithm>

#include "platform/dos_error.h"
#include "platform/file.h"

namespace stats {
namespace {

constexpr size_t kFieldCount = 1 + kCounterCount;

// Empty fields count too: "a,,b" gives three, a trailing comma adds an empty one, and an empty
// line is one empty field.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t from = 0;
  for (;;) {
    size_t comma = line.find(',', from);
    fields.push_back(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) return fields;
    from = comma + 1;
  }
}

bool ParseNumber(std::string_view t, int64_t* out) {
  bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  // At most 18 digits after the sign keep v below 10^18, so the sum cannot overflow int64_t. A
  // lone "-" is empty by now and fails as well.
  if (t.empty() || t.size() > 18) return false;
  int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = negative ? -v : v;
  return true;
}

// Quotes at most the first 40 bytes, which keeps a warning short however long the field is.
std::string Shown(std::string_view t) {
  std::string s(t.substr(0, 40));
  return "\"" + s + (t.size() > 40 ? "...\"" : "\"");
}

// Why the line is damaged, or empty when it is a good line (then *day is set).
std::string ParseLine(std::string_view line, const HistoryDay* before, HistoryDay* day) {
  std::vector<std::string_view> f = SplitFields(line);
  // The count comes first because the indexing of f below relies on it.
  if (f.size() != kFieldCount) {
    return std::to_string(f.size()) + " fields where " + std::to_string(kFieldCount) + " belong";
  }
  std::optional<CalendarDay> date = ParseDayText(f[0]);
  if (!date) return "the date " + Shown(f[0]) + " is no date of the form YYYY-MM-DD";
  day->day = *date;
  for (size_t k = 0; k < kCounterCount; ++k) {
    if (!ParseNumber(f[1 + k], &day->values[k])) return "the field " + Shown(f[1 + k]) + " is no number";
  }
  // before is the last good day, not simply the line above, so a damaged line does not shift the
  // limit. An equal date fails too, which keeps out duplicates.
  if (before && SerialOf(day->day) <= SerialOf(before->day)) {
    return "the date " + DayText(day->day) + " is not after " + DayText(before->day) + " of the line before";
  }
  return "";
}

}  // namespace

HistoryDay HistoryDayOf(const CalendarDay& day, const StatCounters& counters) {
  HistoryDay h;
  h.day = day;
  for (size_t k = 0; k < kCounterCount; ++k) h.values[k] = counters[k];
  return h;
}

const HistoryDay* History::Find(const CalendarDay& day) const {
  const int64_t serial = SerialOf(day);
  // lower_bound gives the first day that is not earlier than the wanted one; the equality test
  // then tells a hit from a gap.
  auto it = std::lower_bound(days.begin(), days.end(), serial,
                             [](const HistoryDay& h, int64_t s) { return SerialOf(h.day) < s; });
  return it != days.end() && it->day == day ? &*it : nullptr;
}

std::string HistoryLine(const HistoryDay& d) {
  std::string line = DayText(d.day);
  for (int64_t v : d.values) line += "," + std::to_string(v);
  return line;
}

History ParseHistory(std::string_view text, std::string_view name) {
  History h;
  size_t from = 0;
  for (size_t number = 1; from < text.size(); ++number) {
    size_t end = text.find('\n', from);
    std::string_view line = text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
    from = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1 && line == kHistoryHeader) continue;
    HistoryDay day;
    std::string why = ParseLine(line, h.days.empty() ? nullptr : &h.days.back(), &day);
    if (why.empty()) {
      h.days.push_back(day);
    } else {
      h.warnings.push_back(std::string(name) + " line " + std::to_string(number) + ": " + why +
                           "; the line is skipped");
      // The number of good days so far is the position: a line behind the second good day gets
      // after = 2, one before the first gets 0.
      h.damaged.push_back(DamagedLine{h.days.size(), std::string(line)});
    }
  }
  return h;
}

size_t AddMissingDays(History* h, const std::vector<HistoryDay>& more) {
  std::vector<HistoryDay> added;
  for (const HistoryDay& d : more) {
    if (!h->Find(d.day)) added.push_back(d);
  }
  std::sort(added.begin(), added.end(),
            [](const HistoryDay& a, const HistoryDay& b) { return SerialOf(a.day) < SerialOf(b.day); });
  // unique drops only neighbouring equals, so it needs the sort above; a date given twice in more
  // is added once.
  added.erase(std::unique(added.begin(), added.end(),
                          [](const HistoryDay& a, const HistoryDay& b) { return a.day == b.day; }),
              added.end());
  if (added.empty()) return 0;
  // Merge the two rising lists; where the old good line k went, its damaged
  // followers go too.
  std::vector<HistoryDay> merged;
  std::vector<size_t> new_place(h->days.size() + 1, 0);  // old count before -> new count before
  size_t i = 0, j = 0;
  while (i < h->days.size() || j < added.size()) {
    // No date is in both lists, since days already present were left out, so a plain less-than
    // settles the order.
    const bool take_old =
        j == added.size() || (i < h->days.size() && SerialOf(h->days[i].day) < SerialOf(added[j].day));
    if (take_old) {
      merged.push_back(h->days[i++]);
      new_place[i] = merged.size();
    } else {
      merged.push_back(added[j++]);
    }
  }
  // Example: old days 1 and 4 with 2 and 3 added make new_place 0, 1, 4. A damaged line behind day
  // 4 moves from after = 2 to 4, and one before the first good day stays at 0.
  for (DamagedLine& d : h->damaged) d.after = new_place[d.after];
  h->days = std::move(merged);
  return added.size();
}

std::string HistoryFileText(const History& h) {
  std::string text = std::string(kHistoryHeader) + "\n";
  size_t next_damaged = 0;
  // A damaged line that ended in a CR of its own keeps it: its line end then
  // is CR LF again, so that it reads back as it was.
  auto put_damaged = [&](const DamagedLine& d) { text += d.text + (d.text.ends_with('\r') ? "\r\n" : "\n"); };
  auto damaged_after = [&](size_t count) {
    // damaged is in file order, so after does not fall and one running index is enough.
    while (next_damaged < h.damaged.size() && h.damaged[next_damaged].after == count) {
      put_damaged(h.damaged[next_damaged++]);
    }
  };
  damaged_after(0);
  for (size_t i = 0; i < h.days.size(); ++i) {
    text += HistoryLine(h.days[i]) + "\n";
    damaged_after(i + 1);
  }
  // Entries whose count matched no position are still written, at the end, so that their text is
  // not lost.
  for (; next_damaged < h.damaged.size(); ++next_damaged) put_damaged(h.damaged[next_damaged]);
  return text;
}

platform::IoStatus ReadHistory(std::string_view path, History* history) {
  *history = History();
  platform::File file;
  platform::IoStatus s = file.Open(path, platform::kOpenRead);
  if (s.code() == platform::kDosFileNotFound) return platform::IoStatus::Ok();
  if (!s.ok()) return s;
  std::string text;
  char buffer[65536];
  for (;;) {
    size_t got = 0;
    if (s = file.Read(buffer, sizeof buffer, &got); !s.ok()) return s;
    if (got == 0) break;
    text.append(buffer, got);
  }
  if (s = file.Close(); !s.ok()) return s;
  *history = ParseHistory(text, path);
  return platform::IoStatus::Ok();
}

platform::IoStatus AppendHistoryDay(std::string_view path, const HistoryDay& day, History* history,
                                    bool* appended) {
  *appended = false;
  if (platform::IoStatus s = ReadHistory(path, history); !s.ok()) return s;
  const History& h = *history;
  // The last good day is the newest one, so comparing with it covers them all. Returning Ok with
  // *appended still false tells the caller that nothing was written.
  if (!h.days.empty() && SerialOf(h.days.back().day) >= SerialOf(day.day)) return platform::IoStatus::Ok();

  platform::File file;
  platform::IoStatus s = file.Open(path, platform::kOpenReadWrite);
  if (s.code() == platform::kDosFileNotFound) s = file.CreateExclusive(path);
  if (!s.ok()) return s;
  uint64_t size = 0;
  // The size serves twice: as the place to append and as the length to cut back to when the write
  // fails.
  if (s = file.Size(&size); !s.ok()) return s;
  std::string text;
  if (size == 0) {
    text = std::string(kHistoryHeader) + "\n";
  } else {
    // A last line without its line end (a write cut short) gets one first, so
    // the new day starts a line of its own.
    char last = 0;
    size_t got = 0;
    if (s = file.Seek(size - 1); s.ok()) s = file.Read(&last, 1, &got);
    if (!s.ok()) return s;
    if (last != '\n') text = "\n";
  }
  text += HistoryLine(day) + "\n";
  if (s = file.Seek(size); !s.ok()) return s;
  if (s = file.Write(text.data(), text.size()); !s.ok()) {
    // A write cut short (a full disk, a file size limit) leaves no part of a
    // line behind: a cut number would read back as a good but wrong day.
    (void)file.Truncate(size);
    return s;
  }
  // *appended is set only after the close succeeds, since a close can still report an error.
  if (s = file.Close(); !s.ok()) return s;
  *appended = true;
  return platform::IoStatus::Ok();
}

}  // namespace stats
