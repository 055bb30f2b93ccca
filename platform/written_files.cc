/*
 * Keeps two process-wide sets, the files still to be flushed and the directories whose entries
 * must reach the disk, and works them off in one pass. The Note functions only edit the sets;
 * FlushWrittenFiles opens each path afresh, so a relative path needs the same working directory
 * then as when it was noted. Directories come second because the loop over the files still adds to
 * their set.
 */
#include "platform/written_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "platform/dos_error.h"

namespace platform {

namespace {

std::set<std::string>& Files() {
  static std::set<std::string>* files = new std::set<std::string>;
  return *files;
}

std::set<std::string>& Directories() {
  static std::set<std::string>* directories = new std::set<std::string>;
  return *directories;
}

// The text before the last slash: "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Opens path (a file or a directory) read-only and flushes it.
IoStatus Flush(const std::string& path, bool directory) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
  if (fd < 0) {
    if (errno == ENOENT) return IoStatus::Ok();
    return IoStatus::Dos(DosErrorFromErrno(errno));
  }
  IoStatus s;
  const int rc = directory ? ::fsync(fd) : ::fdatasync(fd);
  // EINVAL and EROFS mean that this kind of file cannot be synced, which is not counted as a
  // failure. errno is read before close, which may change it.
  if (rc != 0 && errno != EINVAL && errno != EROFS) s = IoStatus::Dos(DosErrorFromErrno(errno));
  ::close(fd);
  return s;
}

}  // namespace

void NoteWritten(const std::string& path) {
  if (path.empty()) return;
  Files().insert(path);
}

void NoteFlushed(const std::string& path) {
  if (Files().erase(path) > 0) Directories().insert(DirectoryOf(path));
}

void NoteNameMade(const std::string& path) {
  if (!path.empty()) Directories().insert(DirectoryOf(path));
}

IoStatus FlushWrittenFiles(std::string* failed_path) {
  IoStatus first;
  auto keep_first = [&first, failed_path](const IoStatus& s, const std::string& path) {
    if (!first.ok() || s.ok()) return;
    first = s;
    if (failed_path) *failed_path = path;
  };
  for (const std::string& path : Files()) {
    Directories().insert(DirectoryOf(path));
    keep_first(Flush(path, false), path);
  }
  for (const std::string& directory : Directories()) keep_first(Flush(directory, true), directory);
  // Emptied even after a failure, so a second call does not try the same paths again.
  Files().clear();
  Directories().clear();
  return first;
}

}  // namespace platform
