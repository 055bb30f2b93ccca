// Shared file access for the message bases and the posting tool: checked opens,
// reads and writes that retry while another program holds the file, byte-range
// locks taken with retries, whole-file helpers, the buffered text reader that
// feeds the posting tool line by line, and the file finder of its file mask.
//
// Every checked operation returns its Status: ok, or a DOS error number with
// the file's name. Nothing is kept between two operations: a caller that needs
// the status of its last operation keeps it (FileStatusKeeper::Check, whose
// LastFileError answers from it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/status.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace msgbase {

constexpr int kRetryCount = 150;
constexpr unsigned kLockRetryDelayMs = 100;
// Runs op until again(result) is false, at most kRetryCount attempts,
// kLockRetryDelayMs apart: how every writer of a shared base waits for another
// program to let go of a file or a lock. Returns the last result.
template <typename Op, typename Again>
auto RetryAsWriters(Op op, Again again) -> decltype(op()) {
  for (int attempt = 1;; ++attempt) {
    auto result = op();
    if (!again(result) || attempt >= kRetryCount) return result;
    platform::SleepMilliseconds(kLockRetryDelayMs);
  }
}

constexpr uint16_t kErrRecordFileMissing = 8888;  // ReadRecordAt: no such file
constexpr uint16_t kErrNoZeroBuffer = 10;         // ExtendFile: no memory

// The open modes of platform/file.h under the names of the message bases.
constexpr uint8_t kModeReadDenyNone = platform::kOpenReadDenyNone;            // 64
constexpr uint8_t kModeReadWriteDenyNone = platform::kOpenReadWriteDenyNone;  // 66

// A file variable: a name bound to it, the open handle, and the record size that
// reads, writes and seeks count in.
struct SharedFile {
  std::string name;
  platform::File handle;
  size_t record_size = 1;
};

Status AssignChecked(SharedFile& f, std::string_view name);
// Opens the bound existing file with the DOS mode byte (64, 66, or a mode a
// format names). Retries while the error is 5 from another program's hold, at
// most kRetryCount times, waiting kLockRetryDelayMs between two attempts; 5 from
// permissions is reported at once.
[[nodiscard]] Status ResetRetry(SharedFile& f, size_t record_size, uint8_t mode);
// Creates the bound file empty (truncating an existing one) and opens it read-write.
[[nodiscard]] Status RewriteChecked(SharedFile& f, size_t record_size);
// Creates the bound file only when it exists in no case (O_EXCL), read-write.
// An existing file gives 5.
[[nodiscard]] Status CreateNewChecked(SharedFile& f, size_t record_size);
// Reads count records. With count_read given, a short read is success and
// *count_read says how many whole records came; without it, fewer than count
// records is error 100.
[[nodiscard]] Status ReadBlockRetry(SharedFile& f, void* buffer, size_t count, size_t* count_read = nullptr);
[[nodiscard]] Status WriteBlockRetry(SharedFile& f, const void* buffer, size_t count);
// Moves to record position (in records).
[[nodiscard]] Status SeekChecked(SharedFile& f, uint64_t position);
// Size and position in records.
[[nodiscard]] Status FileSizeChecked(SharedFile& f, uint64_t* records);
[[nodiscard]] Status FilePosChecked(SharedFile& f, uint64_t* records);
[[nodiscard]] Status TruncateChecked(SharedFile& f);  // cuts the file at the current position
[[nodiscard]] Status CloseChecked(SharedFile& f);
bool IsOpen(const SharedFile& f);

// One attempt; ok, else the DOS error with the file's name (33 when another
// program holds the range); 1 (not available) counts as ok.
Status LockRegion(SharedFile& f, uint32_t offset, uint32_t length);
Status UnlockRegion(SharedFile& f, uint32_t offset, uint32_t length);
// LockRegion repeated while it returns 33, at most kRetryCount attempts, waiting
// kLockRetryDelayMs (platform::SleepMilliseconds) between two attempts; a lock
// that stays refused gives 33 (busy()).
Status LockRegionRetry(SharedFile& f, uint32_t offset, uint32_t length);

// fdatasync of the handle; a failure is a checked operation's failure.
[[nodiscard]] Status CommitChecked(SharedFile& f);
// A plain, read-only or hidden file of that name exists (not a directory). A
// name with "*" or "?" asks whether any file matches.
bool FileExists(std::string_view name);
// Size of a file or directory entry; -1 when nothing is found.
int64_t FileSizeByName(std::string_view name);
// Reads size bytes at offset (mode 64); kErrRecordFileMissing (table kShared)
// when the file does not exist (nothing is created); a short read is 100.
Status ReadRecordAt(std::string_view name, void* buffer, size_t size, uint64_t offset);
// Writes size bytes at offset (mode 66). A file that exists in no case is created
// (exclusively: a file another program creates at the same moment is opened, not
// emptied); an open that fails for another reason creates nothing.
Status WriteRecordAt(std::string_view name, const void* buffer, size_t size, uint64_t offset);
// Appends zero bytes in blocks of 8000 while the file is shorter than new_size
// minus 8000, then one block up to new_size exactly; a longer file stays as it
// is. A missing file is created as WriteRecordAt does. No memory for the block
// is kErrNoZeroBuffer (table kShared).
Status ExtendFile(std::string_view name, uint64_t new_size);
bool EraseFile(std::string_view name);
// The full name of a fresh unique file name in directory (the file made with
// O_EXCL and mode 0600, then deleted); empty on failure.
std::string UniqueTempName(std::string_view directory);
// Creates every level of directory that is missing; true when it then exists.
bool MakePath(std::string_view directory);

// The buffered text reader (2048 bytes).
class TextReader {
 public:
  static constexpr size_t kBufferSize = 2048;
  TextReader();
  bool ok() const { return buffer_ != nullptr; }

  Status Open(std::string_view name);
  std::string ReadLine();
  bool LineReady() const { return line_ready_; }
  Status Close();

 private:
  void Fill();
  void Taken();
  std::unique_ptr<uint8_t[]> buffer_;
  size_t position_ = 1;
  size_t filled_ = 0;
  uint64_t buffer_start_ = 0;
  SharedFile file_;
  bool line_ready_ = false;
};

// nullptr when there is no memory.
std::unique_ptr<TextReader> NewTextReader();
Status OpenTextReader(TextReader& r, std::string_view name);
std::string ReadTextLine(TextReader& r);
bool TextLineReady(const TextReader& r);
Status CloseTextReader(TextReader& r);
void FreeTextReader(std::unique_ptr<TextReader>& r);

// The file finder: the files of a mask, sorted by name ignoring case.
// Only plain and read-only files are found (no directories, no hidden names);
// nothing found is status 18, a missing directory part 3.
class FileFinder {
 public:
  uint16_t status = 1;  // DOS error of the last search step; 0 while a file is found
  std::string directory;  // directory part of the expanded mask, with separator
  std::string name_part;
  std::vector<platform::DirEntry> matches;
  size_t index = 0;
};
std::unique_ptr<FileFinder> NewFileFinder();
void FindFirstFile(std::string_view mask, FileFinder& finder);
bool FileFound(const FileFinder& finder);
std::string FoundPath(const FileFinder& finder);
void FindNextFile(FileFinder& finder);
void FreeFileFinder(std::unique_ptr<FileFinder>& finder);

}  // namespace msgbase
