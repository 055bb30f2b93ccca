#include "binkd/log_reader.h"

#include <cstring>

#include "binkd/log_line.h"
#include "platform/block_reader.h"

namespace binkd {

namespace {

// Splits blocks into lines; keeps the unfinished end of a block (at most one
// line of kMaxLogLine bytes) for the next one.
class LineSplitter {
 public:
  LineSplitter(CallLog* log, LogReadStats* stats) : log_(log), stats_(stats) {}

  void Feed(const char* data, size_t n) {
    const char* end = data + n;
    if (!carry_.empty() || overlong_) {
      // The line that the block before began.
      const char* nl = static_cast<const char*>(std::memchr(data, '\n', n));
      if (nl == nullptr) {
        Keep(data, n);
        return;
      }
      Keep(data, static_cast<size_t>(nl - data));
      if (overlong_) {
        ++stats_->skipped;
      } else {
        Line(carry_);
      }
      carry_.clear();
      overlong_ = false;
      data = nl + 1;
    }
    uint64_t lines = 0;
    while (data < end) {
      // The head first, from the bytes where the line begins: it holds no line
      // end, so the search for one starts at the text.
      LogLine parsed;
      const char* text = parser_.Head(data, static_cast<size_t>(end - data), &parsed);
      const char* from = text != nullptr ? text : data;
      const char* nl = static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(end - from)));
      if (nl == nullptr) {
        Keep(data, static_cast<size_t>(end - data));
        break;
      }
      if (text == nullptr) {
        Line(std::string_view(data, static_cast<size_t>(nl - data)));
      } else {
        const char* stop = nl > text && nl[-1] == '\r' ? nl - 1 : nl;
        if (static_cast<size_t>(stop - data) > kMaxLogLine) {
          ++stats_->skipped;
        } else {
          parsed.text = std::string_view(text, static_cast<size_t>(stop - text));
          ++lines;
          log_->Add(parsed);
        }
      }
      data = nl + 1;
    }
    stats_->lines += lines;
  }

  // The end of the file: a last line without its line end counts too.
  void Finish() {
    if (overlong_) {
      ++stats_->skipped;
    } else if (!carry_.empty()) {
      Line(carry_);
    }
    carry_.clear();
    overlong_ = false;
  }

 private:
  void Keep(const char* data, size_t n) {
    if (overlong_) return;
    if (carry_.size() + n > kMaxLogLine + 1) {
      overlong_ = true;
      carry_.clear();
      return;
    }
    carry_.append(data, n);
  }

  void Line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return;
    LogLine parsed;
    if (line.size() > kMaxLogLine || !parser_.Parse(line, &parsed)) {
      ++stats_->skipped;
      return;
    }
    ++stats_->lines;
    log_->Add(parsed);
  }

  CallLog* log_;
  LogReadStats* stats_;
  LogLineParser parser_;
  std::string carry_;
  bool overlong_ = false;
};

}  // namespace

platform::IoStatus ReadLogFile(std::string_view path, CallLog* log, LogReadStats* stats) {
  platform::BlockReader reader;
  if (auto s = reader.Open(path); !s.ok()) return s;
  LineSplitter lines(log, stats);
  for (;;) {
    const char* block = nullptr;
    size_t got = 0;
    if (auto s = reader.Next(&block, &got); !s.ok()) return s;
    if (got == 0) break;
    lines.Feed(block, got);
  }
  lines.Finish();
  if (reader.truncated()) stats->truncated.emplace_back(path);
  return platform::IoStatus::Ok();
}

void ReadLogText(std::string_view text, CallLog* log, LogReadStats* stats) {
  LineSplitter lines(log, stats);
  lines.Feed(text.data(), text.size());
  lines.Finish();
}

}  // namespace binkd
