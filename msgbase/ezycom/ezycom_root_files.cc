#include "msgbase/ezycom/ezycom_root_files.h"

#include "msgbase/ezycom/ezycom_names.h"
#include "msgbase/shared_file.h"
#include "msgbase/text_date.h"
#include "platform/file.h"

namespace msgbase {
namespace {

void CloseQuietly(FileStatusKeeper& k, SharedFile& f) {
  if (IsOpen(f)) k.Check(CloseChecked(f));
}

// Creates the file only when it is missing, then lengthens it with zeros to size.
// Lengthening never cuts: bytes another program wrote meanwhile stay.
void CreateWhenMissing(FileStatusKeeper& k, const std::string& path, uint64_t size) {
  SharedFile f;
  if (!k.Check(AssignChecked(f, path)) || !k.Check(CreateNewChecked(f, 1))) return;
  uint64_t now = 0;
  if (size > 0 && f.handle.Size(&now).ok() && now < size) f.handle.Truncate(size);
  CloseQuietly(k, f);
}

bool OpenShared(FileStatusKeeper& k, SharedFile& f, const std::string& path, size_t record_size) {
  return k.Check(AssignChecked(f, path)) && k.Check(ResetRetry(f, record_size, kModeReadWriteDenyNone));
}

constexpr uint32_t kWholeFile = 0xFFFFFFFFu;

}  // namespace

void CreateMissingEzycomRootFiles(FileStatusKeeper& k, std::string_view root) {
  CreateWhenMissing(k, EzycomFastIndexPath(root), 0);
  CreateWhenMissing(k, EzycomExportPath(root), kEzycomExportFileSize);
  CreateWhenMissing(k, EzycomCountPath(root), kEzycomCountFileSize);
}

bool AppendEzycomFastIndex(FileStatusKeeper& k, std::string_view root, const EzycomFastIndexRecord& record) {
  SharedFile f;
  if (!OpenShared(k, f, EzycomFastIndexPath(root), kEzycomFastIndexSize)) return false;
  // A lock that stays refused (another program holding the file for long) does
  // not cost the record: it is appended all the same.
  uint16_t locked = k.CheckLock(LockRegionRetry(f, 0, kWholeFile));
  uint8_t bytes[kEzycomFastIndexSize];
  EncodeFastIndexRecord(record, bytes);
  uint64_t records = 0;
  bool ok = k.Check(FileSizeChecked(f, &records)) && k.Check(SeekChecked(f, records)) && k.Check(WriteBlockRetry(f, bytes, 1));
  if (locked == 0) k.CheckLock(UnlockRegion(f, 0, kWholeFile));
  CloseQuietly(k, f);
  return ok;
}

bool SetEzycomExportFlag(FileStatusKeeper& k, std::string_view root, uint16_t board) {
  SharedFile f;
  if (!OpenShared(k, f, EzycomExportPath(root), 1)) return false;
  const uint8_t one = 1;
  bool ok = k.Check(SeekChecked(f, EzycomExportOffset(board))) && k.Check(WriteBlockRetry(f, &one, 1));
  CloseQuietly(k, f);
  return ok;
}

bool CountEzycomMessage(FileStatusKeeper& k, std::string_view root, uint16_t board) {
  SharedFile f;
  if (!OpenShared(k, f, EzycomCountPath(root), 2)) return false;
  const uint64_t record = EzycomCountOffset(board) / 2;
  uint8_t word[2] = {0, 0};
  size_t got = 0;
  // A read that fails (rather than finding the file too short) leaves the word as
  // it is: writing 1 over an unread count would lose it.
  bool ok = k.Check(SeekChecked(f, record)) && k.Check(ReadBlockRetry(f, word, 1, &got));
  if (ok) {
    uint16_t count = got == 1 ? GetU16(word) : 0;
    PutU16(word, static_cast<uint16_t>(count + 1));
    ok = k.Check(SeekChecked(f, record)) && k.Check(WriteBlockRetry(f, word, 1));
  }
  CloseQuietly(k, f);
  return ok;
}

}  // namespace msgbase
