#include "platform/rename_replacing.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos_error.h"
#include "platform/fs_internal.h"
#include "platform/path.h"

namespace platform {

IoStatus RenameReplacing(std::string_view from, std::string_view to) {
  const std::string source = NativePath(from);
  const std::string target = NativePath(to);
  if (::rename(source.c_str(), target.c_str()) == 0) return IoStatus::Ok();
  const int error = errno;
  if (error == ENOENT) {
    // ENOENT stands both for a missing source and a missing directory of the target.
    struct stat st;
    if (internal::CountedStat(source.c_str(), &st) != 0) return IoStatus::Dos(internal::NotFoundCode(source));
    return IoStatus::Dos(kDosPathNotFound);
  }
  return IoStatus::Dos(DosErrorFromErrno(error));
}

}  // namespace platform
