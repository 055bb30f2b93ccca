// Open files with DOS open modes, byte-range locks and the deny-write emulation.
//
// Locks are open-file-description locks (F_OFD_SETLK): they belong to the open
// handle, not to the process, so two Files of one file in one program exclude each
// other and closing one File never drops the locks of another. They conflict with
// the classic fcntl locks other programs take on the same bytes. Where the kernel
// has no OFD locks the classic F_SETLK is used instead (then locks are per process).
//
// Deny-write opens (0x20, 0x22) try one lock over the whole file right after the
// open: exclusive for read-write, shared for read-only (two readers that both deny
// writing may share the file, as on DOS). While another handle holds a conflicting
// lock, the open fails with 5 marked as a sharing conflict and the file is closed.
// The lock goes when the File is closed.
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>

#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/fs_internal.h"
#include "platform/path.h"
#include "platform/written_files.h"

namespace platform {

namespace {

// Set once the kernel has refused F_OFD_SETLK as unknown and F_SETLK worked.
std::atomic<bool> g_no_ofd_locks{false};

constexpr uint64_t kMaxOffset = static_cast<uint64_t>(INT64_MAX);

// One fcntl lock call, OFD first, classic where OFD does not exist. 0 or errno.
int LockCall(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  if (offset > kMaxOffset) offset = kMaxOffset;
  // length 0 means "to the end and beyond" to fcntl: only the whole-file lock
  // asks for that. Ranges running past the largest offset are cut there.
  if (length > kMaxOffset - offset) length = kMaxOffset - offset;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  ++Counters().locks;
  if (!g_no_ofd_locks.load(std::memory_order_relaxed)) {
    fl.l_pid = 0;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
    if (errno != EINVAL) return errno;
    fl.l_pid = 0;
    if (fcntl(fd, F_SETLK, &fl) != 0) return errno;
    g_no_ofd_locks.store(true, std::memory_order_relaxed);
    return 0;
  }
  if (fcntl(fd, F_SETLK, &fl) == 0) return 0;
  return errno;
}

int AccessFlags(uint8_t mode) {
  switch (mode & 0x03) {
    case 0: return O_RDONLY;
    case 1: return O_WRONLY;
    default: return O_RDWR;
  }
}

}  // namespace

namespace internal {

void IgnoreFileSizeSignal() {
  // A write that would take a file past RLIMIT_FSIZE raises SIGXFSZ, whose default
  // action ends the program on the spot, in the middle of updating a message base.
  // Ignored, the write fails with EFBIG instead, which is reported as 101 (disk
  // write error) like a full disk. Done once, on the first open of any file, and
  // only when nobody has installed a handler of their own.
  static const bool done = [] {
    struct sigaction current = {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      struct sigaction ignore = {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(SIGXFSZ, &ignore, nullptr);
    }
    return true;
  }();
  (void)done;
}

}  // namespace internal

File::~File() { Close(); }

File::File(File&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), position_(other.position_), stream_(other.stream_) {
  other.fd_ = -1;
  other.path_.clear();
  other.position_ = 0;
  other.stream_ = false;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    position_ = other.position_;
    stream_ = other.stream_;
    other.fd_ = -1;
    other.path_.clear();
    other.position_ = 0;
    other.stream_ = false;
  }
  return *this;
}

IoStatus File::OpenResolved(const std::string& path, int flags, unsigned mode) {
  internal::IgnoreFileSizeSignal();
  int fd = internal::CountedOpen(path.c_str(), flags, static_cast<mode_t>(mode));
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT) {
      // With O_CREAT only a missing directory gives ENOENT.
      return IoStatus::Dos((flags & O_CREAT) ? kDosPathNotFound : internal::NotFoundCode(path));
    }
    return IoStatus::Dos(DosErrorFromErrno(err));
  }
  fd_ = fd;
  path_ = path;
  position_ = 0;
  stream_ = false;
  if (flags & O_CREAT) NoteWritten(path_);  // a new name, or a file emptied
  return IoStatus::Ok();
}

// An open for writing tries the name as spelled at once, without the stat of the
// case lookup: a directory does not open for writing (EISDIR), so nothing needs
// checking first, and the names the system made itself are found on the first
// call. Any failure goes the whole way below (case lookup, error number). An open
// for reading keeps the stat, since a directory opens for reading and is refused.
bool File::OpenAsSpelled(std::string_view path, int access) {
  if (access == O_RDONLY || path.empty()) return false;
  std::string native = NativePath(path);
  internal::IgnoreFileSizeSignal();
  int fd = internal::CountedOpen(native.c_str(), access);
  if (fd < 0) return false;
  fd_ = fd;
  path_ = std::move(native);
  position_ = 0;
  stream_ = false;
  return true;
}

IoStatus File::Open(std::string_view path, uint8_t mode) {
  Close();
  const int access = AccessFlags(mode);
  if (!OpenAsSpelled(path, access)) {
    bool found = false;
    struct stat st;
    std::string resolved = internal::ResolveCaseStat(path, &found, &st);
    if (!found) return IoStatus::Dos(internal::NotFoundCode(resolved));
    if (S_ISDIR(st.st_mode)) return IoStatus::Dos(kDosAccessDenied);
    IoStatus s = OpenResolved(resolved, access, 0);
    if (!s.ok()) return s;
  }
  if ((mode & 0x70) == 0x20) {
    int err = LockCall(fd_, access == O_RDONLY ? F_RDLCK : F_WRLCK, 0, 0);
    if (err != 0) {
      uint16_t code = DosLockErrorFromErrno(err);
      if (code != kDosInvalidFunction) {  // no locking here: the open stands
        Close();
        if (code == kDosLockViolation) return IoStatus::Dos(kDosAccessDenied, true);
        return IoStatus::Dos(code);
      }
    }
  }
  return IoStatus::Ok();
}

IoStatus File::Create(std::string_view path) {
  Close();
  std::string resolved = ResolveCase(path);
  return OpenResolved(resolved, O_RDWR | O_CREAT | O_TRUNC, 0644);
}

IoStatus File::CreateExclusive(std::string_view path, unsigned mode) {
  Close();
  bool found = false;
  std::string resolved = ResolveCase(path, &found);
  if (found) return IoStatus::Dos(kDosAccessDenied);
  return OpenResolved(resolved, O_RDWR | O_CREAT | O_EXCL, mode);
}

IoStatus File::Read(void* buffer, size_t n, size_t* got) {
  *got = 0;
  if (fd_ < 0) return IoStatus::Dos(kDosInvalidHandle);
  char* p = static_cast<char*>(buffer);
  while (*got < n) {
    ++Counters().reads;
    ssize_t r = stream_ ? ::read(fd_, p + *got, n - *got)
                        : ::pread(fd_, p + *got, n - *got, static_cast<off_t>(position_));
    if (r < 0) {
      if (errno == EINTR) continue;
      if (errno == ESPIPE && !stream_) {
        stream_ = true;
        continue;
      }
      int err = errno;
      // A handle opened for writing only: DOS denies the read.
      return IoStatus::Dos(err == EBADF ? kDosAccessDenied : DosErrorFromErrno(err));
    }
    if (r == 0) break;
    const bool short_read = static_cast<size_t>(r) < n - *got;
    *got += static_cast<size_t>(r);
    position_ += static_cast<uint64_t>(r);
    // A file read at a position comes back short only at its end: asking again
    // would only be told so. A pipe may deliver in pieces: it is asked on.
    if (short_read && !stream_) break;
  }
  return IoStatus::Ok();
}

IoStatus File::ReadExact(void* buffer, size_t n) {
  size_t got = 0;
  IoStatus s = Read(buffer, n, &got);
  if (!s.ok()) return s;
  if (got != n) return IoStatus::Dos(kDosDiskReadError);
  return IoStatus::Ok();
}

namespace {
std::function<IoStatus(const std::string&, uint64_t, size_t)>& WriteFault() {
  static std::function<IoStatus(const std::string&, uint64_t, size_t)> fault;
  return fault;
}
}  // namespace

void SetWriteFaultForTesting(std::function<IoStatus(const std::string&, uint64_t, size_t)> fault) {
  WriteFault() = std::move(fault);
}

IoStatus File::Write(const void* buffer, size_t n) {
  if (fd_ < 0) return IoStatus::Dos(kDosInvalidHandle);
  if (WriteFault()) {
    const IoStatus fault = WriteFault()(path_, position_, n);
    if (!fault.ok()) return fault;
  }
  if (n > 0 && !stream_) NoteWritten(path_);
  const char* p = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < n) {
    ++Counters().writes;
    ssize_t w = stream_ ? ::write(fd_, p + done, n - done)
                        : ::pwrite(fd_, p + done, n - done, static_cast<off_t>(position_));
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == ESPIPE && !stream_) {
        stream_ = true;
        continue;
      }
      int err = errno;
      if (done > 0) return IoStatus::Dos(kDosDiskWriteError);  // a short write
      // A handle opened for reading only: DOS denies the write.
      return IoStatus::Dos(err == EBADF ? kDosAccessDenied : DosErrorFromErrno(err));
    }
    if (w == 0) return IoStatus::Dos(kDosDiskWriteError);
    done += static_cast<size_t>(w);
    position_ += static_cast<uint64_t>(w);
    Counters().bytes_written += static_cast<uint64_t>(w);
  }
  return IoStatus::Ok();
}

IoStatus File::Seek(uint64_t position) {
  if (fd_ < 0) return IoStatus::Dos(kDosInvalidHandle);
  if (position > kMaxOffset) return IoStatus::Dos(kDosInvalidFunction);
  if (stream_) {  // only a real seek can tell whether the descriptor moves
    ++Counters().seeks;
    if (lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
      return IoStatus::Dos(DosErrorFromErrno(errno));
    }
  }
  position_ = position;
  return IoStatus::Ok();
}

IoStatus File::Tell(uint64_t* position) const {
  *position = 0;
  if (fd_ < 0) return IoStatus::Dos(kDosInvalidHandle);
  *position = position_;
  return IoStatus::Ok();
}

IoStatus File::Size(uint64_t* size) const {
  *size = 0;
  if (fd_ < 0) return IoStatus::Dos(kDosInvalidHandle);
  struct stat st;
  if (internal::CountedFstat(fd_, &st) != 0) return IoStatus::Dos(DosErrorFromErrno(errno));
  *size = static_cast<uint64_t>(st.st_size);
  return IoStatus::Ok();
}

IoStatus File::Truncate(uint64_t size) {
  if (fd_ < 0) return IoStatus::Dos(kDosInvalidHandle);
  if (size > kMaxOffset) return IoStatus::Dos(kDosDiskWriteError);
  ++Counters().writes;
  NoteWritten(path_);
  while (ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    if (errno == EINTR) continue;
    int err = errno;
    // EBADF/EINVAL: the handle is not open for writing.
    if (err == EBADF || err == EINVAL) return IoStatus::Dos(kDosAccessDenied);
    return IoStatus::Dos(DosErrorFromErrno(err));
  }
  return IoStatus::Ok();
}

IoStatus File::Commit() {
  if (fd_ < 0) return IoStatus::Dos(kDosInvalidHandle);
  while (fdatasync(fd_) != 0) {
    if (errno == EINTR) continue;
    if (errno == EINVAL || errno == EROFS) return IoStatus::Ok();  // nothing to sync on such a file
    return IoStatus::Dos(DosErrorFromErrno(errno));
  }
  NoteFlushed(path_);
  return IoStatus::Ok();
}

IoStatus File::Close() {
  if (fd_ < 0) return IoStatus::Ok();
  int fd = fd_;
  fd_ = -1;
  path_.clear();
  position_ = 0;
  stream_ = false;
  // Linux releases the descriptor even when close reports EINTR: never retried.
  if (::close(fd) != 0 && errno != EINTR) return IoStatus::Dos(DosErrorFromErrno(errno));
  return IoStatus::Ok();
}

IoStatus File::Lock(uint64_t offset, uint64_t length, bool exclusive) {
  if (fd_ < 0) return IoStatus::Dos(kDosInvalidHandle);
  if (length == 0) return IoStatus::Ok();  // an empty range: nothing to lock
  int err = LockCall(fd_, exclusive ? F_WRLCK : F_RDLCK, offset, length);
  // An exclusive lock needs a handle open for writing; DOS locks did not. A handle
  // open for reading only takes the shared lock, which still keeps every writer's
  // exclusive lock off the range.
  if (err == EBADF && exclusive) err = LockCall(fd_, F_RDLCK, offset, length);
  if (err == 0) return IoStatus::Ok();
  return IoStatus::Dos(DosLockErrorFromErrno(err));
}

IoStatus File::Unlock(uint64_t offset, uint64_t length) {
  if (fd_ < 0) return IoStatus::Dos(kDosInvalidHandle);
  if (length == 0) return IoStatus::Ok();
  int err = LockCall(fd_, F_UNLCK, offset, length);
  if (err == 0) return IoStatus::Ok();
  return IoStatus::Dos(DosLockErrorFromErrno(err));
}

}  // namespace platform
