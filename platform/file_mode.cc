#include "platform/file_mode.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/path.h"

namespace platform {

IoStatus SetSharedFileMode(std::string_view path) {
  bool found = false;
  std::string resolved = ResolveCase(path, &found);
  if (!found) return IoStatus::Dos(kDosFileNotFound);
  // The umask can only be read by setting it; the programs are single-threaded.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::chmod(resolved.c_str(), 0644 & ~mask) != 0) return IoStatus::Dos(DosErrorFromErrno(errno));
  return IoStatus::Ok();
}

}  // namespace platform
