// Shared file access. Message base files are shared with a BBS and mail tossers
// running at the same time, so every open, read and write here is checked and
// each returns its Status; an error 5 that comes from another
// program's hold on the file (the emulated deny-write open) is retried with a
// pause, any other error is reported at once. Byte-range locks are taken with
// one try (LockRegion) or with retries 100 ms apart (LockRegionRetry).
#include "msgbase/shared_file.h"

#include <algorithm>
#include <new>

#include "msgbase/text_date.h"
#include "platform/dos_error.h"
#include "platform/path.h"

namespace msgbase {

namespace {

// The name a status gives for f: the path found on disk while f is open, else
// the name it was bound to.
const std::string& NameOf(const SharedFile& f) {
  return f.handle.is_open() && !f.handle.path().empty() ? f.handle.path() : f.name;
}

Status Report(const SharedFile& f, const platform::IoStatus& s) {
  if (s.ok()) return Status();
  Status status(s.code(), CodeTable::kDos, NameOf(f));
  return s.sharing_conflict() ? std::move(status).Held() : status;
}

Status ReportLock(const SharedFile& f, uint16_t code) {
  return code == 0 ? Status() : Status(code, CodeTable::kDos, NameOf(f));
}

// Runs op until it succeeds or fails with something other than a sharing
// conflict, as writers retry.
template <typename Op>
platform::IoStatus WithRetry(Op op) {
  return RetryAsWriters(op, [](const platform::IoStatus& s) {
    return !s.ok() && s.code() == platform::kDosAccessDenied && s.sharing_conflict();
  });
}

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The entry for a name; a name with wildcards stands for the first match in its
// directory under the attribute mask.
bool FindEntry(std::string_view name, uint8_t attributes, platform::DirEntry* entry) {
  if (name.empty()) return false;
  if (!HasWildcard(name)) {
    if (!platform::StatPath(name, entry).ok()) return false;
    if ((entry->attributes & platform::kAttrDirectory) && !(attributes & platform::kAttrDirectory))
      return false;
    if ((entry->attributes & platform::kAttrHidden) && !(attributes & platform::kAttrHidden))
      return false;
    return true;
  }
  const std::string native = platform::NativePath(name);
  const size_t slash = native.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : native.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? native : native.substr(slash + 1);
  std::vector<platform::DirEntry> found;
  if (!platform::FindFiles(dir, pattern, attributes, &found).ok() || found.empty()) return false;
  *entry = found.front();
  return true;
}

// Opens f read-write; a file that exists in no case is created (exclusively, so
// that a file another program makes at the same moment is never emptied).
Status OpenOrCreate(SharedFile& f) {
  Status s;
  for (int attempt = 0; attempt < 2; ++attempt) {
    s = ResetRetry(f, 1, kModeReadWriteDenyNone);
    if (s || s.code() != platform::kDosFileNotFound) return s;
    s = CreateNewChecked(f, 1);
    if (s || s.code() != platform::kDosAccessDenied) return s;
    // Someone else created it in between: open theirs.
  }
  return s;
}

}  // namespace

Status AssignChecked(SharedFile& f, std::string_view name) {
  (void)f.handle.Close();
  f.name.assign(name);
  return Status();
}

Status ResetRetry(SharedFile& f, size_t record_size, uint8_t mode) {
  f.handle.Close();
  f.record_size = record_size == 0 ? 1 : record_size;
  return Report(f, WithRetry([&] { return f.handle.Open(f.name, mode); }));
}

Status RewriteChecked(SharedFile& f, size_t record_size) {
  f.handle.Close();
  f.record_size = record_size == 0 ? 1 : record_size;
  return Report(f, f.handle.Create(f.name));
}

Status CreateNewChecked(SharedFile& f, size_t record_size) {
  f.handle.Close();
  f.record_size = record_size == 0 ? 1 : record_size;
  return Report(f, f.handle.CreateExclusive(f.name));
}

Status ReadBlockRetry(SharedFile& f, void* buffer, size_t count, size_t* count_read) {
  if (count_read) *count_read = 0;
  const size_t want = count * f.record_size;
  // One read: it brings all that was asked for unless the file ends first.
  size_t total = 0;
  platform::IoStatus s = WithRetry([&] { return f.handle.Read(buffer, want, &total); });
  if (!s.ok()) return Report(f, s);
  if (count_read) {
    *count_read = total / f.record_size;
    return Report(f, platform::IoStatus::Ok());
  }
  if (total < want) return Report(f, platform::IoStatus::Dos(platform::kDosDiskReadError));
  return Report(f, platform::IoStatus::Ok());
}

Status WriteBlockRetry(SharedFile& f, const void* buffer, size_t count) {
  const size_t n = count * f.record_size;
  if (n == 0) return Report(f, platform::IoStatus::Ok());
  return Report(f, WithRetry([&] { return f.handle.Write(buffer, n); }));
}

Status SeekChecked(SharedFile& f, uint64_t position) {
  return Report(f, f.handle.Seek(position * f.record_size));
}

Status FileSizeChecked(SharedFile& f, uint64_t* records) {
  uint64_t bytes = 0;
  platform::IoStatus s = f.handle.Size(&bytes);
  *records = s.ok() ? bytes / f.record_size : 0;
  return Report(f, s);
}

Status FilePosChecked(SharedFile& f, uint64_t* records) {
  uint64_t bytes = 0;
  platform::IoStatus s = f.handle.Tell(&bytes);
  *records = s.ok() ? bytes / f.record_size : 0;
  return Report(f, s);
}

Status TruncateChecked(SharedFile& f) {
  uint64_t position = 0;
  platform::IoStatus s = f.handle.Tell(&position);
  if (s.ok()) s = f.handle.Truncate(position);
  return Report(f, s);
}

Status CloseChecked(SharedFile& f) { return Report(f, f.handle.Close()); }

bool IsOpen(const SharedFile& f) { return f.handle.is_open(); }

Status LockRegion(SharedFile& f, uint32_t offset, uint32_t length) {
  const uint16_t code = f.handle.Lock(offset, length).code();
  return ReportLock(f, code == platform::kDosInvalidFunction ? 0 : code);
}

Status UnlockRegion(SharedFile& f, uint32_t offset, uint32_t length) {
  const uint16_t code = f.handle.Unlock(offset, length).code();
  return ReportLock(f, code == platform::kDosInvalidFunction ? 0 : code);
}

Status LockRegionRetry(SharedFile& f, uint32_t offset, uint32_t length) {
  return RetryAsWriters([&] { return LockRegion(f, offset, length); },
                        [](const Status& s) { return s.code() == platform::kDosLockViolation; });
}

Status CommitChecked(SharedFile& f) { return Report(f, f.handle.Commit()); }

bool FileExists(std::string_view name) {
  platform::DirEntry entry;
  return FindEntry(name, platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrArchive,
                   &entry);
}

int64_t FileSizeByName(std::string_view name) {
  platform::DirEntry entry;
  const uint8_t any = platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem |
                      platform::kAttrDirectory | platform::kAttrArchive;
  if (!FindEntry(name, any, &entry)) return -1;
  return static_cast<int64_t>(entry.size);
}

Status ReadRecordAt(std::string_view name, void* buffer, size_t size, uint64_t offset) {
  if (!FileExists(name)) return Status(kErrRecordFileMissing, CodeTable::kShared, std::string(name));
  SharedFile f;
  (void)AssignChecked(f, name);
  Status s = ResetRetry(f, 1, kModeReadDenyNone);
  if (!s) return s;
  s = SeekChecked(f, offset);
  if (s) s = ReadBlockRetry(f, buffer, size);
  Status closed = CloseChecked(f);
  return s ? closed : s;
}

Status WriteRecordAt(std::string_view name, const void* buffer, size_t size, uint64_t offset) {
  SharedFile f;
  (void)AssignChecked(f, name);
  Status s = OpenOrCreate(f);
  if (!s) return s;
  s = SeekChecked(f, offset);
  if (s) s = WriteBlockRetry(f, buffer, size);
  Status closed = CloseChecked(f);
  return s ? closed : s;
}

Status ExtendFile(std::string_view name, uint64_t new_size) {
  constexpr size_t kBlock = 8000;
  std::unique_ptr<uint8_t[]> zeros(new (std::nothrow) uint8_t[kBlock]());
  if (!zeros) return Status(kErrNoZeroBuffer, CodeTable::kShared, std::string(name));
  SharedFile f;
  (void)AssignChecked(f, name);
  Status s = OpenOrCreate(f);
  if (!s) return s;
  uint64_t size = 0;
  s = FileSizeChecked(f, &size);
  if (s) s = SeekChecked(f, size);
  while (s && new_size > kBlock && size < new_size - kBlock) {
    s = WriteBlockRetry(f, zeros.get(), kBlock);
    size += kBlock;
  }
  if (s && size < new_size) s = WriteBlockRetry(f, zeros.get(), static_cast<size_t>(new_size - size));
  Status closed = CloseChecked(f);
  return s ? closed : s;
}

bool EraseFile(std::string_view name) { return platform::DeleteFile(name).ok(); }

std::string UniqueTempName(std::string_view directory) {
  std::string path;
  if (!platform::UniqueTempName(WithBackslash(directory), &path).ok()) return std::string();
  return path;
}

bool MakePath(std::string_view directory) {
  const std::string dir = WithBackslash(directory);
  if (dir.empty()) return true;  // the current directory
  if (platform::DirectoryExists(dir)) return true;
  for (size_t i = 1; i < dir.size(); ++i) {
    if ((dir[i] == '\\' || dir[i] == '/') && dir[i - 1] != ':') {
      (void)platform::MakeDirectory(dir.substr(0, i));  // existing levels give 5: fine
    }
  }
  return platform::DirectoryExists(dir);
}

// ---- The text reader --------------------------------------------------------

TextReader::TextReader() : buffer_(new (std::nothrow) uint8_t[kBufferSize]) {}

Status TextReader::Open(std::string_view name) {
  line_ready_ = false;
  filled_ = 0;
  position_ = 1;
  (void)AssignChecked(file_, name);
  if (!ok()) return Status(platform::kDosNotEnoughMemory, CodeTable::kDos, std::string(name));
  Status s = ResetRetry(file_, 1, kModeReadDenyNone);
  if (s) Fill();
  return s;
}

void TextReader::Fill() {
  uint64_t start = 0;
  size_t got = 0;
  if (!FilePosChecked(file_, &start) || !ReadBlockRetry(file_, buffer_.get(), kBufferSize, &got)) {
    got = 0;  // a read error ends the text as if the file had ended
  }
  buffer_start_ = start;
  filled_ = got;
  position_ = 1;
}

// Fill again at once, so that the end of the file is known as soon as its last
// byte has been taken; a buffer that came back short already held the end.
void TextReader::Taken() {
  if (position_ > filled_ && filled_ > 0) {
    if (filled_ < kBufferSize) {
      filled_ = 0;
      position_ = 1;
    } else {
      Fill();
    }
  }
}

// Line feeds and ^Z are skipped, a carriage return ends the line, a line holds
// at most kMaxText characters; a run of ordinary bytes is taken from the buffer
// at once. Open fills the buffer and Taken fills it again as soon as its last
// byte is taken, so an empty buffer is the end of the file: the file is not
// asked again for every later line.
std::string TextReader::ReadLine() {
  line_ready_ = false;
  std::string line;
  if (!ok() || !IsOpen(file_)) return line;
  const uint8_t* buffer = buffer_.get();
  for (;;) {
    if (filled_ == 0 || position_ > filled_) break;  // the end of the file
    size_t i = position_ - 1;
    const size_t stop = filled_;
    bool line_end = false;
    while (i < stop) {
      const uint8_t b = buffer[i];
      if (b == 13) {
        line_ready_ = true;
        line_end = true;
        ++i;
        break;
      }
      if (b == 10 || b == 26) {
        ++i;
        continue;
      }
      size_t j = i;
      const size_t room = kMaxText - line.size();
      while (j < stop && j - i < room && buffer[j] != 13 && buffer[j] != 10 && buffer[j] != 26) ++j;
      line.append(reinterpret_cast<const char*>(buffer + i), j - i);
      line_ready_ = true;
      i = j;
      if (line.size() >= kMaxText) {
        line_end = true;
        break;
      }
    }
    position_ = i + 1;
    Taken();
    if (line_end) break;
  }
  return line;
}

Status TextReader::Close() { return CloseChecked(file_); }

std::unique_ptr<TextReader> NewTextReader() {
  std::unique_ptr<TextReader> r(new (std::nothrow) TextReader());
  if (!r || !r->ok()) return nullptr;
  return r;
}

Status OpenTextReader(TextReader& r, std::string_view name) { return r.Open(name); }
std::string ReadTextLine(TextReader& r) { return r.ReadLine(); }
bool TextLineReady(const TextReader& r) { return r.LineReady(); }
Status CloseTextReader(TextReader& r) { return r.Close(); }

void FreeTextReader(std::unique_ptr<TextReader>& r) {
  if (r) (void)r->Close();
  r.reset();
}

// ---- The file finder --------------------------------------------------------

std::unique_ptr<FileFinder> NewFileFinder() {
  return std::unique_ptr<FileFinder>(new (std::nothrow) FileFinder());
}

void FindFirstFile(std::string_view mask, FileFinder& finder) {
  constexpr uint16_t kNoMoreFiles = 18;
  const std::string full = platform::FullPath(mask);
  const size_t slash = full.rfind('/');
  finder.directory = full.substr(0, slash + 1);
  finder.name_part = full.substr(slash + 1);
  finder.matches.clear();
  finder.index = 0;
  if (finder.name_part.empty()) {
    finder.status = kNoMoreFiles;
    return;
  }
  const platform::IoStatus s = platform::FindFiles(
      finder.directory, finder.name_part, platform::kAttrReadOnly | platform::kAttrArchive,
      &finder.matches);
  // Only files: the mask allows neither directories nor hidden entries.
  std::erase_if(finder.matches, [](const platform::DirEntry& e) {
    return (e.attributes & (platform::kAttrDirectory | platform::kAttrHidden)) != 0;
  });
  if (!s.ok()) {
    finder.matches.clear();
    finder.status = s.code();
  } else {
    finder.status = finder.matches.empty() ? kNoMoreFiles : 0;
  }
}

bool FileFound(const FileFinder& finder) { return finder.status == 0; }

std::string FoundPath(const FileFinder& finder) {
  if (!FileFound(finder) || finder.index >= finder.matches.size()) return finder.directory;
  return finder.directory + finder.matches[finder.index].name;
}

void FindNextFile(FileFinder& finder) {
  constexpr uint16_t kNoMoreFiles = 18;
  if (finder.index < finder.matches.size()) ++finder.index;
  finder.status = finder.index < finder.matches.size() ? 0 : kNoMoreFiles;
}

void FreeFileFinder(std::unique_ptr<FileFinder>& finder) { finder.reset(); }

}  // namespace msgbase
