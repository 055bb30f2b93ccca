#include "msgbase/check_files.h"

#include "platform/file.h"
#include "platform/file_system.h"

namespace msgbase {

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  platform::File f;
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  if (!f.Open(path, platform::kOpenReadDenyNone).ok() || !f.Size(&size).ok()) return bytes;
  bytes.resize(size);
  if (size != 0 && !f.ReadExact(bytes.data(), size).ok()) bytes.clear();
  return bytes;
}

bool PathIsThere(const std::string& path) {
  platform::DirEntry entry;
  return platform::StatPath(path, &entry).ok();
}

bool IsDirectoryPath(const std::string& path) { return platform::DirectoryExists(path); }

std::vector<std::string> DirectoryNames(const std::string& dir) {
  std::vector<std::string> names;
  if (!platform::ListNames(dir, &names).ok()) names.clear();
  return names;
}

}  // namespace msgbase
