// What the file side of the platform (path.cc, file.cc, file_system.cc) shares
// inside itself: the system calls that FsCounters count, and the case lookup
// that also hands back what it found. Nothing outside platform/ includes this.
#pragma once
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/io_status.h"

namespace platform::internal {

// stat(2) and fstat(2), counted in Counters().stats; EINTR is retried.
int CountedStat(const char* path, struct stat* st);
int CountedFstat(int fd, struct stat* st);
int CountedFstatAt(int dir_fd, const char* name, struct stat* st);

// open(2) with O_CLOEXEC always added, counted in Counters().opens; EINTR retried.
int CountedOpen(const char* path, int flags, mode_t mode = 0);

// Reads the directory dir once (one count in directory_scans) and calls visit for
// every entry but "." and ".."; visit returns false to stop early. The directory
// descriptor is passed so that callers may fstatat the entries. Returns 0 or the
// errno of opendir/readdir.
int ScanDirectory(const std::string& dir,
                  const std::function<bool(int dir_fd, const struct dirent& entry)>& visit);

// ResolveCase that also fills *st (when the whole path was found) with the stat
// of the path as found, so that callers need no second stat.
std::string ResolveCaseStat(std::string_view path, bool* found, struct stat* st);

// The DOS number for a path that could not be found: 3 when the directory that
// should hold the last component does not exist, else 2. One stat.
uint16_t NotFoundCode(const std::string& resolved_path);

// Makes a write over the file size limit come back as EFBIG instead of killing the
// program with SIGXFSZ. Called on every open; acts once.
void IgnoreFileSizeSignal();

// Renames source to target, both as found on disk, never replacing an existing
// target of exactly that name (renameat2 RENAME_NOREPLACE, or link and unlink):
// then 5. A missing directory of the target: 3.
IoStatus RenameNoReplaceResolved(const std::string& source, const std::string& target);

// Equal ignoring the case of ASCII letters.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform::internal
