// A file read once from front to back in large blocks, plain or compressed
// with gzip: for logs of any size, which are streamed and never held whole.
#pragma once
#include <cstddef>
#include <string_view>

#include "platform/io_status.h"

namespace platform {

class BlockReader {
 public:
  BlockReader() = default;
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // Opens path as spelled for reading. A name ending in ".gz" is read through
  // zlib and handed out uncompressed. Missing file: 2, missing directory: 3,
  // no permission: 5; a directory: 5.
  IoStatus Open(std::string_view path);

  // Fills buffer with up to n bytes; *got is 0 at the end. A compressed file
  // that breaks off or holds damaged data ends there: the bytes before it are
  // handed out, then the end, and truncated() becomes true. A read error of
  // the file itself is returned as its DOS number.
  IoStatus Read(char* buffer, size_t n, size_t* got);

  // The next block of the file in place, without a copy where the file can be
  // mapped (a plain file: windows of a few MB, each given back before the next,
  // so memory stays the same whatever the size); elsewhere read into a buffer
  // of the reader's. *n is 0 at the end. The block stays valid until the next
  // call. Errors and the end of a compressed file as Read.
  IoStatus Next(const char** data, size_t* n);

  bool truncated() const { return truncated_; }
  void Close();

 private:
  void Unmap();
  int fd_ = -1;
  uint64_t size_ = 0;       // of a plain file, when it may be mapped
  uint64_t offset_ = 0;     // the next window's start
  bool mappable_ = false;
  void* window_ = nullptr;  // the mapped window handed out last
  size_t window_size_ = 0;
  char* buffer_ = nullptr;  // for reads where nothing is mapped
  void* gz_ = nullptr;  // gzFile when compressed
  bool truncated_ = false;
};

}  // namespace platform
