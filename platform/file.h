// An open file of the platform: an owned descriptor with DOS open modes, reads,
// writes, seeks, byte-range locks and commit. Every call returns an IoStatus with
// a DOS error number; nothing throws. The File owns its descriptor and closes it
// when it goes away (locks held through it go with it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/io_status.h"

namespace platform {

// DOS open mode bytes that the system uses.
constexpr uint8_t kOpenRead = 0x00;            // read, compatibility mode
constexpr uint8_t kOpenReadWrite = 0x02;       // read and write, compatibility mode
constexpr uint8_t kOpenReadDenyWrite = 0x20;   // read, deny write (emulated)
constexpr uint8_t kOpenReadWriteDenyWrite = 0x22;  // read and write, deny write (emulated)
constexpr uint8_t kOpenReadDenyNone = 0x40;    // 64
constexpr uint8_t kOpenReadWriteDenyNone = 0x42;  // 66

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file, its name looked up ignoring case (ResolveCase).
  // mode: a DOS open mode byte; the low bits choose read (0) or read-write (2),
  // the sharing bits 0x20 (deny write) are emulated by one try of an exclusive
  // lock over the whole file: while another handle holds it the open fails with
  // IoStatus::Dos(5, sharing_conflict=true) and the file is not kept open.
  // Other sharing bits are plain opens. Missing file: 2, missing directory: 3.
  IoStatus Open(std::string_view path, uint8_t mode);

  // Creates the file empty (truncating one that exists, found ignoring case)
  // and opens it read-write. New files get mode 0644 less the umask.
  IoStatus Create(std::string_view path);

  // Creates a file that must not exist yet in any case; an existing one gives
  // 5 and is left as it is. mode: permission bits (0644, or 0600 for private files).
  IoStatus CreateExclusive(std::string_view path, unsigned mode = 0644);

  bool is_open() const { return fd_ >= 0; }
  // The path as it was opened on disk (after case resolution).
  const std::string& path() const { return path_; }

  // Reads up to n bytes at the file position; *got is what was read (0 at the
  // end). Fewer than n only when the file ends first (a pipe is read until it
  // has n or ends). A short read is not an error here.
  IoStatus Read(void* buffer, size_t n, size_t* got);
  // Reads exactly n bytes, or fails with 100 (disk read error) when fewer are there.
  IoStatus ReadExact(void* buffer, size_t n);
  // Writes all n bytes at the file position; a short write is 101. The path
  // goes on the list of files the run must flush (written_files.h).
  IoStatus Write(const void* buffer, size_t n);
  // Moves the file position (from the start of the file). The position is kept
  // by the handle and given with every read and write (pread/pwrite), so moving
  // it costs no system call.
  IoStatus Seek(uint64_t position);
  // The file position.
  IoStatus Tell(uint64_t* position) const;
  // The file size.
  IoStatus Size(uint64_t* size) const;
  // Cuts or extends the file to size bytes (the file position is not moved).
  IoStatus Truncate(uint64_t size);
  // fdatasync. Errors are returned; callers that ignore them may. Success takes
  // the file off the list of files the run must still flush (written_files.h).
  IoStatus Commit();
  // Closes; closing a closed File is 0.
  IoStatus Close();

  // Byte-range locks: open-file-description locks that belong to this handle
  // (another handle in the same process conflicts as another program would), with
  // classic fcntl locks where those do not exist. exclusive false takes a shared
  // (read) lock, which needs the file open for reading only.
  // Refused: 33. Locking not available: 1. One try, no waiting.
  IoStatus Lock(uint64_t offset, uint64_t length, bool exclusive = true);
  IoStatus Unlock(uint64_t offset, uint64_t length);

 private:
  IoStatus OpenResolved(const std::string& path, int flags, unsigned mode);
  bool OpenAsSpelled(std::string_view path, int access);
  int fd_ = -1;
  std::string path_;
  uint64_t position_ = 0;
  // The descriptor cannot be read or written at a position (a pipe, a terminal):
  // reads and writes go where the descriptor stands.
  bool stream_ = false;
};

// Tests only: fault is asked before every Write with the file's path, position
// and byte count; a status other than ok fails the write with it and writes
// nothing. nullptr ends it.
void SetWriteFaultForTesting(std::function<IoStatus(const std::string&, uint64_t, size_t)> fault);

}  // namespace platform
