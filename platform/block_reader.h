// A file read once from front to back in large blocks, plain or compressed
// with gzip: for logs of any size, which are streamed and never held whole.
#pragma once
#include <cstddef>
#include <memory>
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

  // The next block of the file (up to 1 MB) in a buffer of the reader's, valid
  // until the next call; *n is 0 at the end. Errors and the end of a compressed
  // file as Read. The file is read, never mapped: a log that is cut while it is
  // read (a rotation by copying and truncating) then ends early instead of
  // taking the program down.
  IoStatus Next(const char** data, size_t* n);

  bool truncated() const { return truncated_; }
  void Close();

 private:
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;  // Next()'s blocks
  void* gz_ = nullptr;  // gzFile when compressed
  bool truncated_ = false;
};

}  // namespace platform
