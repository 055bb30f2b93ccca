/*
 * Reads files and directories in one go through the platform layer, with failures reduced to false
 * or an empty result.
 */
#include "msgbase/check_files.h"

#include "platform/file.h"
#include "platform/file_system.h"

namespace msgbase {

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  platform::File f;
  if (!f.Open(path, platform::kOpenReadDenyNone).ok()) return false;
  uint64_t size = 0;
  if (!f.Size(&size).ok()) return false;
  bytes->assign(size, '\0');
  // An empty file counts as read without a read call. After a failed read *bytes may hold zeros or
  // partial data.
  return size == 0 || f.ReadExact(bytes->data(), size).ok();
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) return {};
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool PathIsThere(const std::string& path) {
  platform::DirEntry entry;
  return platform::StatPath(path, &entry).ok();
}

bool IsDirectoryPath(const std::string& path) { return platform::DirectoryExists(path); }

std::vector<std::string> DirectoryNames(const std::string& dir) {
  std::vector<std::string> names;
  // Names gathered before a failure are dropped, so no partial list gets out.
  if (!platform::ListNames(dir, &names).ok()) names.clear();
  return names;
}

}  // namespace msgbase
