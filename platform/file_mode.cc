#include "platform/file_mode.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/dos_error.h"
#include "platform/path.h"

namespace platform {

namespace {

// The umask can only be read by setting it; it is read once, when the first file
// is published (the programs are single-threaded and never change it).
mode_t SharedMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0644 & ~mask);
  }();
  return mode;
}

std::function<IoStatus(const std::string&)>& ModeFault() {
  static std::function<IoStatus(const std::string&)> fault;
  return fault;
}

}  // namespace

void SetFileModeFaultForTesting(std::function<IoStatus(const std::string&)> fault) {
  ModeFault() = std::move(fault);
}

IoStatus SetSharedFileMode(std::string_view path) {
  if (ModeFault()) {
    const IoStatus fault = ModeFault()(std::string(path));
    if (!fault.ok()) return fault;
  }
  // The name as spelled first (a file just made has its exact name); only a
  // miss costs the case lookup.
  if (::chmod(NativePath(path).c_str(), SharedMode()) == 0) return IoStatus::Ok();
  bool found = false;
  std::string resolved = ResolveCase(path, &found);
  if (!found) return IoStatus::Dos(kDosFileNotFound);
  if (::chmod(resolved.c_str(), SharedMode()) != 0) return IoStatus::Dos(DosErrorFromErrno(errno));
  return IoStatus::Ok();
}

}  // namespace platform
