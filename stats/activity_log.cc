/*
 * Appends lines to an existing log, with each call opening and closing the file and handing back
 * the first failure.
 */
#include "stats/activity_log.h"

#include "platform/file.h"

namespace stats {

platform::IoStatus AppendLine(std::string_view path, std::string_view line) {
  platform::File f;
  if (auto s = f.Open(path, platform::kOpenReadWrite); !s.ok()) return s;
  uint64_t size = 0;
  if (auto s = f.Size(&size); !s.ok()) return s;
  // Moves behind the existing lines, which the write would otherwise overwrite.
  if (auto s = f.Seek(size); !s.ok()) return s;
  std::string text(line);
  text += "\r\n";
  if (auto s = f.Write(text.data(), text.size()); !s.ok()) return s;
  // Returned so that a failing close is reported too.
  return f.Close();
}

platform::IoStatus ActivityLog::Event(std::string_view prefix, std::string_view event) const {
  std::string line(prefix);
  line += date_;
  line += ' ';
  line += time_;
  line += event;
  return AppendLine(path_, line);
}

platform::IoStatus ActivityLog::Plain(std::string_view text) const { return AppendLine(path_, text); }

}  // namespace stats
