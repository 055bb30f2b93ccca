#include "platform/rename_as_spelled.h"

#include <string>

#include "platform/dos_error.h"
#include "platform/fs_internal.h"
#include "platform/path.h"

namespace platform {

IoStatus RenameNoReplaceAsSpelled(std::string_view from, std::string_view to) {
  const std::string source = NativePath(from);
  IoStatus s = internal::RenameNoReplaceResolved(source, NativePath(to));
  // renameat2 says ENOENT both for a missing source and a missing directory of
  // the target; tell them apart only when it failed.
  if (s.code() == kDosPathNotFound) {
    struct stat st;
    if (internal::CountedStat(source.c_str(), &st) != 0) return IoStatus::Dos(internal::NotFoundCode(source));
  }
  return s;
}

}  // namespace platform
