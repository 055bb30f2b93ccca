#include "stats/post_command.h"

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/process.h"
#include "stats/config_record.h"

namespace stats {
namespace {

// A plain file of that name in dir, found ignoring case; empty when none.
std::string ToolIn(const std::string& dir) {
  for (const char* name : {"kivopost", "kivopost.exe"}) {
    bool found = false;
    std::string path = platform::ResolveCase(platform::WithSeparator(dir) + name, &found);
    if (!found) continue;
    platform::DirEntry entry;
    if (platform::StatPath(path, &entry).ok() && !(entry.attributes & platform::kAttrDirectory)) {
      return path;
    }
  }
  return std::string();
}

}  // namespace

std::string FindPostingTool() {
  std::string tool = ToolIn(platform::CurrentDirectory());
  if (!tool.empty()) return tool;
  std::string self = platform::SelfExecutablePath();
  size_t slash = self.rfind('/');
  if (slash == std::string::npos) return std::string();
  return ToolIn(self.substr(0, slash + 1));
}

std::vector<std::string> PostingArguments(const std::string& command_line) {
  return platform::SplitAtBlanks(command_line);
}

Outcome RunPost(RunState& st) {
  const ConfigRecord& r = st.record;
  if (r.IsYes(kEnabled)) {
    std::string event = kLogPostingPrefix + r.Text(kBaseType) + " base.";
    if (Outcome o = st.LogEvent(kEventPrefix, event.c_str()); !o.done()) return o;
    std::string tool = FindPostingTool();
    if (!tool.empty()) {
      int exit_code = 0;
      // How the tool ends, and whether it could be started at all, is its own
      // business: it reports its outcome on the screen itself.
      (void)platform::RunProgram(tool, PostingArguments(r.Text(kPostCommandLine)), &exit_code);
    }
  }
  std::string signal_path = st.fd_dir + kRescanFileName;
  platform::File signal;
  if (auto s = signal.Create(signal_path); !s.ok()) return Outcome::IoError(s.code(), signal_path);
  return Outcome::From(signal.Close(), signal_path);
}

}  // namespace stats
