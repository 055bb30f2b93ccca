#include "msgbase/hudson/hudson_files.h"

#include <cstdint>

#include "msgbase/hudson/hudson_records.h"
#include "msgbase/shared_file.h"
#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/written_files.h"

namespace msgbase::hudson {

std::string HudsonFileName(std::string_view directory, std::string_view name) {
  std::string s(directory);
  s += name;
  return s;
}

namespace {

// One look at a file of the base: its size, or -1 when it is not there as a
// file (missing, or a directory), as FileExists would tell.
int64_t FileSizeIfThere(const std::string& path) {
  platform::DirEntry entry;
  if (!platform::StatPath(path, &entry).ok()) return -1;
  if (entry.attributes & platform::kAttrDirectory) return -1;
  return static_cast<int64_t>(entry.size);
}

}  // namespace

// One stat per file gives both whether it is there and its size.
int CheckHudsonFiles(std::string_view directory) {
  const int64_t info = FileSizeIfThere(HudsonFileName(directory, kInfoName));
  const int64_t headers = FileSizeIfThere(HudsonFileName(directory, kHeaderName));
  const int64_t text = FileSizeIfThere(HudsonFileName(directory, kTextName));
  const int64_t index = FileSizeIfThere(HudsonFileName(directory, kIndexName));
  const int64_t to_index = FileSizeIfThere(HudsonFileName(directory, kToIndexName));
  int state = info >= 0 ? 0 : 1;
  for (int64_t size : {headers, text, index, to_index}) {
    const bool exists = size >= 0;
    if ((!exists && state == 0) || (exists && state == 1)) state = 2;
  }
  if (state != 0) return state;
  if (info != static_cast<int64_t>(kInfoSize)) return 2;
  int64_t n = headers / static_cast<int64_t>(kHeaderSize);
  if (index / static_cast<int64_t>(kIndexSize) != n) return 2;
  if (to_index / static_cast<int64_t>(kToIndexSize) != n) return 2;
  return 0;
}

bool HudsonBaseBeingCreated(std::string_view directory) {
  for (const char* name : {kHeaderName, kTextName, kIndexName, kToIndexName}) {
    if (FileSizeByName(HudsonFileName(directory, name)) > 0) return false;
  }
  return !FileExists(HudsonFileName(directory, kInfoName));
}

namespace {

// Creates one file unless it exists in some case already. 0 or the DOS error.
uint16_t CreateIfMissing(const std::string& name, size_t record_size) {
  SharedFile f;
  (void)AssignChecked(f, name);
  const Status created = CreateNewChecked(f, record_size);
  if (created) return CloseChecked(f).code();
  if (FileExists(name)) return 0;  // another program was first: go on with its file
  return created.code();
}

// msginfo.bbs appears whole: written under a unique name, then renamed without
// replacing. When another program's msginfo.bbs got there first, ours is dropped.
uint16_t CreateInfoIfMissing(std::string_view directory) {
  std::string name = HudsonFileName(directory, kInfoName);
  if (FileExists(name)) return 0;
  std::string temp = UniqueTempName(directory.empty() ? std::string_view(".") : directory);
  if (temp.empty()) return platform::kDosAccessDenied;
  SharedFile f;
  (void)AssignChecked(f, temp);
  if (const Status created = CreateNewChecked(f, kInfoSize); !created) return created.code();
  InfoRecord first;
  first.low_number = 1;
  uint8_t record[kInfoSize];
  EncodeInfo(first, record);
  // On disk before its name is: a power cut leaves the whole record or no file.
  Status written = WriteBlockRetry(f, record, 1);
  if (written) written = CommitChecked(f);
  const Status closed = CloseChecked(f);
  const uint16_t err = written ? closed.code() : written.code();
  if (err != 0) {
    EraseFile(temp);
    return err;
  }
  platform::IoStatus st = platform::RenameNoReplace(temp, name);
  if (st.ok()) platform::NoteNameMade(platform::NativePath(name));
  if (!st.ok()) {
    EraseFile(temp);
    if (!FileExists(name)) return st.code();
  }
  return 0;
}

}  // namespace

uint16_t CreateHudsonFiles(std::string_view directory) {
  if (!directory.empty() && !MakePath(directory)) return 1;
  const struct {
    const char* name;
    size_t record_size;
  } files[] = {{kIndexName, kIndexSize},
               {kToIndexName, kToIndexSize},
               {kHeaderName, kHeaderSize},
               {kTextName, kBlockSize}};
  for (const auto& file : files) {
    uint16_t err = CreateIfMissing(HudsonFileName(directory, file.name), file.record_size);
    if (err != 0) return err;
  }
  return CreateInfoIfMissing(directory);
}

}  // namespace msgbase::hudson
