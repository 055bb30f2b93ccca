/*
 * Streams a file forward through either a plain descriptor or a zlib handle wrapped around it.
 * Open picks the route by the file name, and Next is Read into a buffer of its own. A damaged
 * compressed stream sets a flag that turns later reads into end of file until the next Open.
 */
#include "platform/block_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/dos_error.h"
#include "platform/fs_internal.h"
#include "platform/path.h"

namespace platform {

namespace {

constexpr size_t kBufferSize = 1 << 20;

}  // namespace

BlockReader::~BlockReader() { Close(); }

void BlockReader::Close() {
  // The zlib handle owns the descriptor, so fd_ is cleared here to keep it from being closed
  // twice.
  if (gz_ != nullptr) {
    ::gzclose(static_cast<gzFile>(gz_));  // closes fd_ with it
    gz_ = nullptr;
    fd_ = -1;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

IoStatus BlockReader::Open(std::string_view path) {
  Close();
  truncated_ = false;
  const std::string native = NativePath(path);
  fd_ = internal::CountedOpen(native.c_str(), O_RDONLY);
  if (fd_ < 0) {
    // Saved at once, since a later call may overwrite errno.
    const int error = errno;
    if (error == ENOENT) return IoStatus::Dos(internal::NotFoundCode(native));
    return IoStatus::Dos(DosErrorFromErrno(error));
  }
  struct stat st;
  // Opening a directory read-only succeeds on POSIX systems, so it has to be turned away here.
  if (internal::CountedFstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    Close();
    return IoStatus::Dos(kDosAccessDenied);
  }
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  if (native.size() >= 3 && native.compare(native.size() - 3, 3, ".gz") == 0) {
    gzFile gz = ::gzdopen(fd_, "rb");
    if (gz == nullptr) {
      // gz_ is still null, so Close releases the plain descriptor.
      Close();
      return IoStatus::Dos(kDosNotEnoughMemory);
    }
    ::gzbuffer(gz, 256 * 1024);
    gz_ = gz;
  }
  return IoStatus::Ok();
}

IoStatus BlockReader::Next(const char** data, size_t* n) {
  *data = nullptr;
  *n = 0;
  // Allocated on first use and kept through Close, so callers of Read alone never pay for it.
  if (buffer_ == nullptr) buffer_ = std::make_unique<char[]>(kBufferSize);
  size_t got = 0;
  IoStatus s = Read(buffer_.get(), kBufferSize, &got);
  if (s.ok()) {
    *data = buffer_.get();
    *n = got;
  }
  return s;
}

IoStatus BlockReader::Read(char* buffer, size_t n, size_t* got) {
  *got = 0;
  if (fd_ < 0 || truncated_) return IoStatus::Ok();
  // gzread reports its count as an int, so a larger request could not be answered.
  if (n > INT_MAX) n = INT_MAX;
  if (gz_ != nullptr) {
    gzFile gz = static_cast<gzFile>(gz_);
    int r = ::gzread(gz, buffer, static_cast<unsigned>(n));
    int zerror = Z_OK;
    ::gzerror(gz, &zerror);
    // Bytes decoded before the damage are still delivered; the next call reports the end.
    if (r > 0) *got = static_cast<size_t>(r);
    // A stream that ends before its trailer gives Z_BUF_ERROR, damaged data
    // Z_DATA_ERROR; an error of the file itself Z_ERRNO.
    if (r < 0 || (zerror != Z_OK && zerror != Z_STREAM_END)) {
      if (zerror == Z_ERRNO && r < 0) return IoStatus::Dos(DosErrorFromErrno(errno));
      truncated_ = true;
    }
    return IoStatus::Ok();
  }
  for (;;) {
    ssize_t r = ::read(fd_, buffer, n);
    if (r >= 0) {
      *got = static_cast<size_t>(r);
      return IoStatus::Ok();
    }
    // A signal that interrupts the read is no error, so the read is tried again.
    if (errno != EINTR) return IoStatus::Dos(DosErrorFromErrno(errno));
  }
}

}  // namespace platform
