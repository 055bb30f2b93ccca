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
    while (data < end) {
      const char* nl = static_cast<const char*>(std::memchr(data, '\n', static_cast<size_t>(end - data)));
      if (nl == nullptr) {
        Keep(data, static_cast<size_t>(end - data));
        return;
      }
      if (carry_.empty() && !overlong_) {
        Line(std::string_view(data, static_cast<size_t>(nl - data)));
      } else {
        Keep(data, static_cast<size_t>(nl - data));
        if (overlong_) {
          ++stats_->skipped;
        } else {
          Line(carry_);
        }
        carry_.clear();
        overlong_ = false;
      }
      data = nl + 1;
    }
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
