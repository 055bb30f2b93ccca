// JamBase: the last-read records (.jlr), one 16-byte record per user, found
// by the user number. The file is opened for each call and closed again.
#include <memory>
#include <new>

#include "msgbase/jam/jam_base.h"
#include "msgbase/text_date.h"
#include "platform/dos_error.h"

namespace msgbase {

namespace {

constexpr size_t kRecordsAtOnce = 100;

// Finds the record of `user`: its record number in *at and the record in *out.
// False when there is none (or on a read error, left in *error).
bool FindUser(SharedFile& f, uint32_t user, uint64_t* at, JamLastReadRecord* out,
              uint16_t* error) {
  uint8_t block[kRecordsAtOnce * JamLastReadRecord::kSize];
  uint64_t first = 0;
  if (const Status s = SeekChecked(f, 0); !s) {
    *error = s.code();
    return false;
  }
  for (;;) {
    size_t got = 0;
    if (const Status s = ReadBlockRetry(f, block, kRecordsAtOnce, &got); !s) {
      *error = s.code();
      return false;
    }
    for (size_t i = 0; i < got; ++i) {
      JamLastReadRecord record;
      record.Load(block + i * JamLastReadRecord::kSize);
      if (record.user_id == user) {
        *at = first + i;
        *out = record;
        return true;
      }
    }
    if (got < kRecordsAtOnce) return false;
    first += got;
  }
}

}  // namespace

bool JamBase::OpenLastRead(SharedFile& f) {
  if (!Check(AssignChecked(f, FileName(kJamLastReadExt))) ||
      !Check(ResetRetry(f, JamLastReadRecord::kSize, kModeReadWriteDenyNone))) {
    status_ = LastFileErrorOr(platform::kDosFileNotFound);
    return false;
  }
  return true;
}

uint32_t JamBase::GetLastReadFor(uint32_t user) {
  status_ = 0;
  SharedFile f;
  if (!OpenLastRead(f)) return 0;
  uint64_t at = 0;
  JamLastReadRecord record;
  uint16_t error = 0;
  const bool found = FindUser(f, user, &at, &record, &error);
  status_ = error;
  Check(CloseChecked(f));
  return found ? record.high_read : 0;
}

void JamBase::PutLastReadFor(uint32_t user, uint32_t number) {
  status_ = 0;
  SharedFile f;
  if (!OpenLastRead(f)) return;
  uint64_t at = 0;
  JamLastReadRecord record;
  uint16_t error = 0;
  if (!FindUser(f, user, &at, &record, &error)) {
    if (error != 0) {
      status_ = error;
      Check(CloseChecked(f));
      return;
    }
    uint64_t records = 0;
    if (!Check(FileSizeChecked(f, &records))) {
      status_ = LastFileErrorOr(platform::kDosDiskReadError);
      Check(CloseChecked(f));
      return;
    }
    at = records;
    record.user_crc = user;
    record.user_id = user;
  }
  record.last_read = number;
  record.high_read = number;
  uint8_t bytes[JamLastReadRecord::kSize];
  record.Store(bytes);
  if (!Check(SeekChecked(f, at)) || !Check(WriteBlockRetry(f, bytes, 1))) {
    status_ = LastFileErrorOr(platform::kDosDiskWriteError);
  }
  if (!Check(CloseChecked(f)) && status_ == 0) status_ = LastFileError();
}

}  // namespace msgbase
