// Shared file access for the message bases and the posting tool: checked opens,
// reads and writes that retry while another program holds the file, byte-range
// locks taken with retries, whole-file helpers, the buffered text reader that
// feeds the posting tool line by line, and the file finder of its file mask.
//
// The checked operations return true on success and leave the status of the
// last checked open, read or write in LastFileStatus(): a DOS error number with
// the file's name (success after success). LastFileError() is its code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/status.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace msgbase {

constexpr int kRetryCount = 150;
constexpr unsigned kLockRetryDelayMs = 100;
constexpr uint16_t kErrRecordFileMissing = 8888;  // ReadRecordAt: no such file
constexpr uint16_t kErrNoZeroBuffer = 10;         // ExtendFile: no memory

// The open modes of platform/file.h under the names of the message bases.
constexpr uint8_t kModeReadDenyNone = platform::kOpenReadDenyNone;            // 64
constexpr uint8_t kModeReadWriteDenyNone = platform::kOpenReadWriteDenyNone;  // 66

uint16_t LastFileError();
// LastFileError, or fallback when the last checked operation left none.
uint16_t LastFileErrorOr(uint16_t fallback);
// Sets the code; a code other than 0 keeps the file of the last failure of that
// code, else of the last status.
void SetLastFileError(uint16_t code);
const Status& LastFileStatus();
void SetLastFileStatus(const Status& status);
// The status of the last LockRegion, UnlockRegion or LockRegionRetry: 33 for a
// lock another program holds, with the file's name.
const Status& LastLockStatus();
// The status of the last checked operation that failed, and whether that was a
// 5 from another program's hold on the file (a deny-write open it keeps).
const Status& LastFileFailure();
bool LastFailureWasSharingConflict();
// Every checked operation and lock call is numbered. OperationMark is the number
// of the last one; FileFailureSince and LockStatusSince tell whether the last
// failure of a checked operation, or the last lock call, came after a mark.
uint64_t OperationMark();
bool FileFailureSince(uint64_t mark);
bool LockStatusSince(uint64_t mark);

// A file variable: a name bound to it, the open handle, and the record size that
// reads, writes and seeks count in.
struct SharedFile {
  std::string name;
  platform::File handle;
  size_t record_size = 1;
};

bool AssignChecked(SharedFile& f, std::string_view name);
// Opens the bound existing file with the DOS mode byte (64, 66, or a mode a
// format names). Retries while the error is 5 from another program's hold, at
// most kRetryCount times, waiting kLockRetryDelayMs between two attempts; 5 from
// permissions is reported at once.
bool ResetRetry(SharedFile& f, size_t record_size, uint8_t mode);
// Creates the bound file empty (truncating an existing one) and opens it read-write.
bool RewriteChecked(SharedFile& f, size_t record_size);
// Creates the bound file only when it exists in no case (O_EXCL), read-write.
// An existing file gives false with LastFileError 5.
bool CreateNewChecked(SharedFile& f, size_t record_size);
// Reads count records. With count_read given, a short read is success and
// *count_read says how many whole records came; without it, fewer than count
// records is error 100.
bool ReadBlockRetry(SharedFile& f, void* buffer, size_t count, size_t* count_read = nullptr);
bool WriteBlockRetry(SharedFile& f, const void* buffer, size_t count);
// Moves to record position (in records).
bool SeekChecked(SharedFile& f, uint64_t position);
// Size and position in records.
bool FileSizeChecked(SharedFile& f, uint64_t* records);
bool FilePosChecked(SharedFile& f, uint64_t* records);
bool TruncateChecked(SharedFile& f);  // cuts the file at the current position
bool CloseChecked(SharedFile& f);
bool IsOpen(const SharedFile& f);

// One attempt; 0 on success, else the DOS error; 1 (not available) counts as 0.
uint16_t LockRegion(SharedFile& f, uint32_t offset, uint32_t length);
uint16_t UnlockRegion(SharedFile& f, uint32_t offset, uint32_t length);
// LockRegion repeated while it returns 33, at most kRetryCount attempts, waiting
// kLockRetryDelayMs (platform::SleepMilliseconds) between two attempts; a lock
// that stays refused gives 33.
uint16_t LockRegionRetry(SharedFile& f, uint32_t offset, uint32_t length);

// fdatasync of the handle; a failure is a checked operation's failure.
bool CommitChecked(SharedFile& f);
// A plain, read-only or hidden file of that name exists (not a directory). A
// name with "*" or "?" asks whether any file matches.
bool FileExists(std::string_view name);
// Size of a file or directory entry; -1 when nothing is found.
int64_t FileSizeByName(std::string_view name);
// Reads size bytes at offset (mode 64); kErrRecordFileMissing when the file does
// not exist (nothing is created); a short read is 100.
uint16_t ReadRecordAt(std::string_view name, void* buffer, size_t size, uint64_t offset);
// Writes size bytes at offset (mode 66). A file that exists in no case is created
// (exclusively: a file another program creates at the same moment is opened, not
// emptied); an open that fails for another reason creates nothing.
uint16_t WriteRecordAt(std::string_view name, const void* buffer, size_t size, uint64_t offset);
// Appends zero bytes in blocks of 8000 while the file is shorter than new_size
// minus 8000, then one block up to new_size exactly; a longer file stays as it
// is. A missing file is created as WriteRecordAt does.
uint16_t ExtendFile(std::string_view name, uint64_t new_size);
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

  bool Open(std::string_view name);
  std::string ReadLine();
  bool LineReady() const { return line_ready_; }
  bool Close();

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
bool OpenTextReader(TextReader& r, std::string_view name);
std::string ReadTextLine(TextReader& r);
bool TextLineReady(const TextReader& r);
bool CloseTextReader(TextReader& r);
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
