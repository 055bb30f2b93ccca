#include "platform/block_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include "platform/dos_error.h"
#include "platform/fs_internal.h"
#include "platform/path.h"

namespace platform {

namespace {

constexpr size_t kWindow = 8 << 20;
constexpr size_t kBufferSize = 1 << 20;

}  // namespace

BlockReader::~BlockReader() {
  Close();
  delete[] buffer_;
}

void BlockReader::Unmap() {
  if (window_ != nullptr) ::munmap(window_, window_size_);
  window_ = nullptr;
  window_size_ = 0;
}

void BlockReader::Close() {
  Unmap();
  mappable_ = false;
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
    const int error = errno;
    if (error == ENOENT) return IoStatus::Dos(internal::NotFoundCode(native));
    return IoStatus::Dos(DosErrorFromErrno(error));
  }
  struct stat st;
  if (internal::CountedFstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    Close();
    return IoStatus::Dos(kDosAccessDenied);
  }
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  size_ = static_cast<uint64_t>(st.st_size);
  offset_ = 0;
  mappable_ = S_ISREG(st.st_mode);
  if (native.size() >= 3 && native.compare(native.size() - 3, 3, ".gz") == 0) {
    gzFile gz = ::gzdopen(fd_, "rb");
    if (gz == nullptr) {
      Close();
      return IoStatus::Dos(kDosNotEnoughMemory);
    }
    ::gzbuffer(gz, 256 * 1024);
    gz_ = gz;
    mappable_ = false;
  }
  return IoStatus::Ok();
}

IoStatus BlockReader::Next(const char** data, size_t* n) {
  *data = nullptr;
  *n = 0;
  Unmap();
  if (mappable_) {
    if (offset_ >= size_) return IoStatus::Ok();
    const size_t length = static_cast<size_t>(std::min<uint64_t>(kWindow, size_ - offset_));
    void* p = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, static_cast<off_t>(offset_));
    if (p != MAP_FAILED) {
      ::madvise(p, length, MADV_SEQUENTIAL);
      window_ = p;
      window_size_ = length;
      offset_ += length;
      *data = static_cast<const char*>(p);
      *n = length;
      return IoStatus::Ok();
    }
    // Not mappable after all: read from where the windows stopped.
    mappable_ = false;
    if (::lseek(fd_, static_cast<off_t>(offset_), SEEK_SET) < 0) return IoStatus::Dos(DosErrorFromErrno(errno));
  }
  if (buffer_ == nullptr) buffer_ = new char[kBufferSize];
  size_t got = 0;
  IoStatus s = Read(buffer_, kBufferSize, &got);
  if (s.ok()) {
    *data = buffer_;
    *n = got;
  }
  return s;
}

IoStatus BlockReader::Read(char* buffer, size_t n, size_t* got) {
  *got = 0;
  if (fd_ < 0 || truncated_) return IoStatus::Ok();
  if (n > INT_MAX) n = INT_MAX;
  if (gz_ != nullptr) {
    gzFile gz = static_cast<gzFile>(gz_);
    int r = ::gzread(gz, buffer, static_cast<unsigned>(n));
    int zerror = Z_OK;
    ::gzerror(gz, &zerror);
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
    if (errno != EINTR) return IoStatus::Dos(DosErrorFromErrno(errno));
  }
}

}  // namespace platform
