// Whole-file and directory services: existence tests, delete, rename that never
// replaces, directories, directory search, unique temporary names. Every path
// argument may use "/" or "\" and is looked up ignoring case (ResolveCase).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_status.h"

namespace platform {

// DOS directory entry attributes, as the search filters use them.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

struct DirEntry {
  std::string name;        // as on disk
  uint64_t size = 0;
  uint32_t packed_time = 0;  // modification time in the DOS packed layout (local time)
  uint8_t attributes = 0;  // kAttr* bits: directory; hidden for names starting "."; read-only
                           // for files without write permission; archive for other files
};

// Fills *out with the entries of directory dir whose names match pattern, sorted by
// name ignoring case. pattern: "*" and "?" against the whole name ignoring case;
// "*.*" matches every name. attribute_mask: DOS rule: plain files always match;
// hidden, system and directory entries only when their bit is in the mask.
// "." and ".." are never returned. A missing directory gives 3 and an empty list.
IoStatus FindFiles(std::string_view dir, std::string_view pattern, uint8_t attribute_mask,
                   std::vector<DirEntry>* out);

// The names in a directory, unsorted, read without a stat per entry: the quick
// scan for directories of thousands of files. "." and ".." are left out.
// *is_dir (when given) is filled in parallel from the directory entry type where
// the file system gives it (false where it does not).
IoStatus ListNames(std::string_view dir, std::vector<std::string>* names,
                   std::vector<bool>* is_dir = nullptr);

// True when the path names an existing directory.
bool DirectoryExists(std::string_view path);

// Fills *entry for an existing file or directory; 2 or 3 when missing.
IoStatus StatPath(std::string_view path, DirEntry* entry);

// Deletes a file. Missing: 2.
IoStatus DeleteFile(std::string_view path);

// Renames from to to, never replacing an existing to (found in any case): then 5
// and both files stay as they are.
IoStatus RenameNoReplace(std::string_view from, std::string_view to);

// Creates one directory (mode 0755 less the umask). Existing: 5.
IoStatus MakeDirectory(std::string_view path);

// Creates a new file with a unique name of eight letters or digits (no extension)
// in dir with O_EXCL and mode 0600, closes and deletes it, and returns its full
// path in *path. Failure: the error of the create.
IoStatus UniqueTempName(std::string_view dir, std::string* path);

// The current directory.
std::string CurrentDirectory();

// The absolute path of the running program, empty when unknown.
std::string SelfExecutablePath();

// Counters of the calls that touch the file system, for tests and benchmarks.
struct FsCounters {
  uint64_t stats = 0;          // stat/lstat calls
  uint64_t directory_scans = 0;  // directories opened and read
  uint64_t opens = 0;
  uint64_t reads = 0;
  uint64_t writes = 0;
  uint64_t seeks = 0;
  uint64_t locks = 0;          // lock and unlock calls
  uint64_t bytes_written = 0;
};
FsCounters& Counters();
void ResetCounters();

}  // namespace platform
