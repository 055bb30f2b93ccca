/*
 * Creates an empty file under a random name by trying names until an exclusive create succeeds.
 * The create itself tests whether the name is free, so two processes cannot both take one.
 */
#include "platform/unique_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/dos_error.h"
#include "platform/fs_internal.h"
#include "platform/path.h"

namespace platform {

IoStatus CreateUniqueFile(std::string_view dir, unsigned mode, std::string* path) {
  // Cleared first so that every failure leaves it empty; dir must therefore not refer to this same
  // string.
  path->clear();
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::string base = dir.empty() ? std::string() : WithSeparator(NativePath(dir));
  uint64_t fallback = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[8];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      // No random source: the process id and a counter still give distinct names.
      if (fallback == 0) fallback = static_cast<uint64_t>(::getpid()) * 2654435761u;
      for (unsigned char& r : random) {
        fallback = fallback * 6364136223846793005ull + 1442695040888963407ull;
        // Taken from the higher bits, as the lowest bits of such a generator repeat in short
        // cycles.
        r = static_cast<unsigned char>(fallback >> 33);
      }
    }
    std::string name;
    // A byte of 40 gives 40 % 36 = 4, the letter E.
    for (unsigned char r : random) name += kChars[r % 36];
    const std::string candidate = base + name;
    int fd = internal::CountedOpen(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL, static_cast<mode_t>(mode));
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      return IoStatus::Dos(DosErrorFromErrno(errno, /*path_missing_dir=*/true));
    }
    ::close(fd);
    *path = candidate;
    return IoStatus::Ok();
  }
  // All hundred attempts met a taken name or an interrupted open.
  return IoStatus::Dos(kDosAccessDenied);
}

}  // namespace platform
