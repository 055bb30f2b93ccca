// Whole-file and directory services, and the counted system calls under them.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/dos_error.h"
#include "platform/path.h"
#include "platform/fs_internal.h"

namespace platform {

namespace {

// Answers directory and file requests with DOS error numbers and attributes on top of POSIX calls.
// A caller's path first goes through the case lookup, which yields the on-disk name and often its
// stat; the system call then runs on that name, and its errno is turned into a DOS number.
// Directory reads share ScanDirectory, which hands entries to a callback that filters or collects
// them. The counted wrappers add to one process-wide set of counters, which has no locking.
FsCounters g_counters;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// "*" and "?" against the whole name, ignoring case.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy match with one point of return: star is the last "*" seen and resume the name position
  // from which it may take one more character. Pattern "*ab" on "aab": the first "a" matches, "b"
  // fails against the second "a", so p goes back to 1 and n to 1, and then "ab" matches to the
  // end.
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so what remains of the pattern after trailing stars must be nothing:
  // "ab*" accepts "ab", "ab?" does not.
  return p == pattern.size();
}

// The special case is needed because WildcardMatch takes the dot literally and would refuse a name
// such as README.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;  // every name, with or without a dot
  return WildcardMatch(pattern, name);
}

// Ordering of the finder: by name ignoring case, then by bytes so that names that
// differ only in case still come out in one fixed order.
bool NameLess(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not char is signed.
    unsigned char ca = static_cast<unsigned char>(AsciiLower(a[i]));
    unsigned char cb = static_cast<unsigned char>(AsciiLower(b[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Reached only when the names are equal but for case: "A.MSG" comes before "a.msg", since 65 is
  // less than 97.
  return a < b;
}

// Modification time in the DOS packed layout, local time; clamped to the years
// the layout can hold (1980..2107).
uint32_t PackedTime(time_t t) {
  struct tm tm = {};
  // A time that cannot be converted gets the same value as one before 1980.
  if (localtime_r(&t, &tm) == nullptr) return (1u << 5 | 1u) << 16;
  int year = tm.tm_year + 1900;
  if (year < 1980) return (1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
  if (year > 2107) {
    return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
  }
  // Date in the high half, time in the low half, so packed values compare in time order.
  // 2024-03-15 gives 44<<9 | 3<<5 | 15 = 22639; 14:30:10 gives 14<<11 | 30<<5 | 5 = 29637. Seconds
  // are halved to fit five bits, so an odd second is lost.
  uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  uint32_t time = static_cast<uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  return date << 16 | time;
}

// One branch picks the kind and hidden is added on top, so a directory named ".x" carries both
// bits. A writable plain file with a leading dot gets hidden alone, without archive.
DirEntry EntryFromStat(const std::string& name, const struct stat& st) {
  DirEntry e;
  e.name = name;
  e.size = static_cast<uint64_t>(st.st_size);
  e.packed_time = PackedTime(st.st_mtime);
  const bool hidden = !name.empty() && name[0] == '.';
  if (S_ISDIR(st.st_mode)) {
    e.attributes = kAttrDirectory;
  } else if (!S_ISREG(st.st_mode)) {
    // Devices, pipes and sockets: never a file to read messages from.
    e.attributes = kAttrSystem;
  } else if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    e.attributes = kAttrReadOnly;
  } else if (!hidden) {
    e.attributes = kAttrArchive;
  }
  if (hidden) e.attributes |= kAttrHidden;
  if (S_ISDIR(st.st_mode)) e.size = 0;
  return e;
}

IoStatus NotFound(const std::string& resolved) { return IoStatus::Dos(internal::NotFoundCode(resolved)); }

std::string DirOrCurrent(std::string_view dir) {
  if (dir.empty()) return ".";
  return std::string(dir);
}

}  // namespace

namespace internal {

int CountedStat(const char* path, struct stat* st) {
  ++g_counters.stats;
  int r;
  // The count is taken once per call, before the loop, so interrupted tries do not add to it.
  do {
    r = ::stat(path, st);
  } while (r != 0 && errno == EINTR);
  return r;
}

int CountedFstat(int fd, struct stat* st) {
  ++g_counters.stats;
  int r;
  do {
    r = ::fstat(fd, st);
  } while (r != 0 && errno == EINTR);
  return r;
}

int CountedFstatAt(int dir_fd, const char* name, struct stat* st) {
  ++g_counters.stats;
  int r;
  do {
    // Flag 0 follows symbolic links: the entry is judged by what it points to, and a dangling link
    // fails here.
    r = ::fstatat(dir_fd, name, st, 0);
  } while (r != 0 && errno == EINTR);
  return r;
}

int CountedOpen(const char* path, int flags, mode_t mode) {
  ++g_counters.opens;
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int ScanDirectory(const std::string& dir,
                  const std::function<bool(int dir_fd, const struct dirent& entry)>& visit) {
  ++g_counters.directory_scans;
  ++g_counters.opens;
  // opendir opens close-on-exec itself, with one open and one fstat (an open
  // handed to fdopendir costs two fcntl calls more).
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return errno;
  int result = 0;
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared on each turn because visit may make calls that set it.
    errno = 0;
    struct dirent* e = readdir(d);
    if (e == nullptr) {
      // Kept before closedir, which may change errno. Entries visited before a failure have
      // already reached the caller, who must drop them if a partial list is no use.
      result = errno;
      break;
    }
    if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) {
      continue;
    }
    if (!visit(dirfd(d), *e)) break;
  }
  closedir(d);
  return result;
}

}  // namespace internal

FsCounters& Counters() { return g_counters; }
void ResetCounters() { g_counters = FsCounters(); }

IoStatus FindFiles(std::string_view dir, std::string_view pattern, uint8_t attribute_mask,
                   std::vector<DirEntry>* out) {
  out->clear();
  bool found = false;
  struct stat st;
  std::string resolved = internal::ResolveCaseStat(DirOrCurrent(dir), &found, &st);
  // st is filled only when the path was found, so found has to be tested first.
  if (!found || !S_ISDIR(st.st_mode)) return IoStatus::Dos(kDosPathNotFound);
  const uint8_t filtered = kAttrHidden | kAttrSystem | kAttrDirectory;
  std::vector<DirEntry> entries;
  int err = internal::ScanDirectory(resolved, [&](int dir_fd, const struct dirent& e) {
    // The name is tested before the stat, so entries that do not match cost no system call.
    if (!MatchesPattern(pattern, e.d_name)) return true;
    struct stat est;
    if (internal::CountedFstatAt(dir_fd, e.d_name, &est) != 0) return true;  // gone, or a broken link
    DirEntry entry = EntryFromStat(e.d_name, est);
    // Each of the three special bits an entry has must be allowed by the mask. A hidden directory
    // (0x12) with mask 0x10 leaves 0x02 and is skipped; with mask 0x12 it leaves 0 and is kept.
    if ((entry.attributes & filtered & ~attribute_mask) == 0) entries.push_back(std::move(entry));
    return true;
  });
  if (err != 0) return IoStatus::Dos(err == ENOENT || err == ENOTDIR ? kDosPathNotFound : DosErrorFromErrno(err));
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return NameLess(a.name, b.name); });
  *out = std::move(entries);
  return IoStatus::Ok();
}

IoStatus ListNames(std::string_view dir, std::vector<std::string>* names, std::vector<bool>* is_dir) {
  names->clear();
  if (is_dir) is_dir->clear();
  auto visit = [&](int, const struct dirent& e) {
    names->emplace_back(e.d_name);
    // The type describes the entry itself, so a symbolic link to a directory counts as false,
    // unlike in FindFiles, which follows it.
    if (is_dir) is_dir->push_back(e.d_type == DT_DIR);
    return true;
  };
  // The directory as spelled first: reading it tells that it exists, so only a
  // miss costs the case lookup.
  int err = internal::ScanDirectory(NativePath(DirOrCurrent(dir)), visit);
  if (err == ENOENT || err == ENOTDIR) {
    names->clear();
    if (is_dir) is_dir->clear();
    err = internal::ScanDirectory(ResolveCase(DirOrCurrent(dir)), visit);
  }
  // A read that fails halfway leaves names behind; they are cleared so that an error comes with
  // empty lists.
  if (err != 0) {
    names->clear();
    if (is_dir) is_dir->clear();
    return IoStatus::Dos(err == ENOENT || err == ENOTDIR ? kDosPathNotFound : DosErrorFromErrno(err));
  }
  return IoStatus::Ok();
}

bool DirectoryExists(std::string_view path) {
  bool found = false;
  struct stat st;
  internal::ResolveCaseStat(DirOrCurrent(path), &found, &st);
  return found && S_ISDIR(st.st_mode);
}

IoStatus StatPath(std::string_view path, DirEntry* entry) {
  *entry = DirEntry();
  bool found = false;
  struct stat st;
  std::string resolved = internal::ResolveCaseStat(path, &found, &st);
  if (!found) return NotFound(resolved);
  std::string name = resolved;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  // The entry's name is the last component as found on disk: "/spool/IN/" has lost its slash above
  // and gives "IN". The root "/" is kept whole.
  size_t slash = name.rfind('/');
  if (slash != std::string::npos && name.size() > 1) name = name.substr(slash + 1);
  *entry = EntryFromStat(name, st);
  return IoStatus::Ok();
}

IoStatus DeleteFile(std::string_view path) {
  bool found = false;
  std::string resolved = ResolveCase(path, &found);
  if (!found) return NotFound(resolved);
  if (::unlink(resolved.c_str()) != 0) return IoStatus::Dos(DosErrorFromErrno(errno));
  return IoStatus::Ok();
}

IoStatus RenameNoReplace(std::string_view from, std::string_view to) {
  bool from_found = false;
  struct stat from_st;
  std::string source = internal::ResolveCaseStat(from, &from_found, &from_st);
  if (!from_found) return NotFound(source);
  bool to_found = false;
  struct stat to_st;
  std::string target = internal::ResolveCaseStat(to, &to_found, &to_st);
  if (to_found) {
    // The target exists in some case. It may be the source itself under another
    // spelling ("a.msg" to "A.MSG"): then the rename only changes the case.
    const bool same_file = from_st.st_dev == to_st.st_dev && from_st.st_ino == to_st.st_ino;
    std::string spelled = NativePath(to);
    size_t slash = target.rfind('/');
    size_t spelled_slash = spelled.rfind('/');
    std::string new_name = spelled.substr(spelled_slash == std::string::npos ? 0 : spelled_slash + 1);
    // The directory part comes from the path found on disk, the last component from the caller's
    // spelling. Renaming "in/a.msg" to "in/A.MSG" finds target "in/a.msg", and this builds
    // "in/A.MSG".
    std::string case_target = (slash == std::string::npos ? "" : target.substr(0, slash + 1)) + new_name;
    // Only a real change of case passes. A case_target equal to source would change nothing and
    // gives 5. With more than one link, the same inode could be a second name of the file, so it
    // would not prove that source and target are one entry.
    if (!same_file || case_target == source || from_st.st_nlink != 1) {
      return IoStatus::Dos(kDosAccessDenied);
    }
    target = case_target;
  }
  return internal::RenameNoReplaceResolved(source, target);
}

namespace internal {

IoStatus RenameNoReplaceResolved(const std::string& source, const std::string& target) {
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return IoStatus::Ok();
  }
  int err = errno;
  // These three errors mean that the call or its flag is not supported here; other errors are real
  // answers and end the attempt.
  if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) {
    if (err == ENOENT) return IoStatus::Dos(kDosPathNotFound);  // the target's directory
    return IoStatus::Dos(DosErrorFromErrno(err));
  }
  // A file system without RENAME_NOREPLACE: a hard link cannot replace anything.
  if (::link(source.c_str(), target.c_str()) == 0) {
    if (::unlink(source.c_str()) != 0) {
      // The link is taken back so that the file does not stay under two names; errno is saved
      // first because the second unlink may overwrite it.
      int unlink_err = errno;
      ::unlink(target.c_str());
      return IoStatus::Dos(DosErrorFromErrno(unlink_err));
    }
    return IoStatus::Ok();
  }
  err = errno;
  if (err == EEXIST) return IoStatus::Dos(kDosAccessDenied);
  if (err == ENOENT) return IoStatus::Dos(kDosPathNotFound);
  if (err != EPERM && err != EOPNOTSUPP && err != EMLINK) return IoStatus::Dos(DosErrorFromErrno(err));
  // Neither (a file system without hard links, or a directory): look, then rename.
  struct stat st;
  if (CountedStat(target.c_str(), &st) == 0) return IoStatus::Dos(kDosAccessDenied);
  if (::rename(source.c_str(), target.c_str()) != 0) return IoStatus::Dos(DosErrorFromErrno(errno));
  return IoStatus::Ok();
}

}  // namespace internal

IoStatus MakeDirectory(std::string_view path) {
  bool found = false;
  std::string resolved = ResolveCase(path, &found);
  // A file of that name in any case refuses the request just as a directory does.
  if (found) return IoStatus::Dos(kDosAccessDenied);
  if (::mkdir(resolved.c_str(), 0755) != 0) {
    int err = errno;
    return IoStatus::Dos(DosErrorFromErrno(err, /*path_missing_dir=*/true));
  }
  return IoStatus::Ok();
}

IoStatus UniqueTempName(std::string_view dir, std::string* path) {
  path->clear();
  internal::IgnoreFileSizeSignal();
  std::string base = WithSeparator(ResolveCase(DirOrCurrent(dir)));
  // With no directory given, the result is a bare name, relative to the current directory, without
  // a "./" prefix.
  if (dir.empty()) base.clear();
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  uint16_t last_error = kDosAccessDenied;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[8];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      // No random source: the process id and a counter still give distinct names.
      uint64_t v = static_cast<uint64_t>(getpid()) * 2654435761u + static_cast<uint64_t>(attempt) * 40503u +
                   static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&random));
      for (unsigned char& r : random) {
        r = static_cast<unsigned char>(v);
        v = v * 6364136223846793005ull + 1442695040888963407ull;
        r ^= static_cast<unsigned char>(v >> 33);
      }
    }
    std::string name;
    // Each byte picks one of 36 characters: 200 % 36 = 20 gives "U". Eight bytes make the
    // eight-character name.
    for (unsigned char r : random) name += kChars[r % 36];
    std::string candidate = base + name;
    // O_EXCL makes the create fail if the name exists, so a file already there is not opened or
    // later deleted. Only that failure leads to another name; others, such as a missing directory,
    // would recur and are returned.
    int fd = internal::CountedOpen(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
      int err = errno;
      if (err == EEXIST) continue;
      return IoStatus::Dos(DosErrorFromErrno(err, /*path_missing_dir=*/true));
    }
    ::close(fd);
    if (::unlink(candidate.c_str()) != 0) return IoStatus::Dos(DosErrorFromErrno(errno));
    *path = candidate;
    return IoStatus::Ok();
  }
  // Reached after 100 names that were all taken.
  return IoStatus::Dos(last_error);
}

std::string CurrentDirectory() {
  std::vector<char> buf(4096);
  for (;;) {
    if (getcwd(buf.data(), buf.size()) != nullptr) return std::string(buf.data());
    // ERANGE means that the buffer is too small and is doubled; after other errors "." still names
    // the current directory in relative paths.
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
}

std::string SelfExecutablePath() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    // readlink cuts a long path without an error and adds no terminating zero. A result that fills
    // the buffer may be cut, so it is read again with twice the room, and the length is passed
    // explicitly.
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

}  // namespace platform
