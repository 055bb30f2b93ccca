// JamBase: the header file walked record by record, from the end of the
// 1024-byte header-info block, each header followed by its subfields. Every
// length is checked against the file's size before it is used. A live writer
// only makes the file grow, so the size last seen stands until a record would
// lie past it; only then is it taken again.
#include "msgbase/jam/jam_base.h"
#include "platform/dos_error.h"

namespace msgbase {

bool JamBase::LoadHeaderAt(uint64_t offset, uint64_t* next) {
  *next = 0;
  ClearLoaded();
  // Header offsets are 32 bits wide in the index and in ReadHeaderAt.
  const uint64_t fixed_end = offset + JamMessageHeader::kSize;
  if (!IsOpen(header_file_) || fixed_end > UINT32_MAX) return false;
  if (fixed_end > header_size_seen_ && !Check(FileSizeChecked(header_file_, &header_size_seen_))) {
    status_ = LastFileErrorOr(platform::kDosDiskReadError);
    return false;
  }
  if (fixed_end > header_size_seen_) return false;
  const size_t got = ReadHeaderAt(static_cast<uint32_t>(offset));
  if (got == 0) return false;
  LoadReadHeader(got);
  if (!header_.HasSignature()) {
    status_ = kJamDamaged;
    return true;
  }
  current_ = header_.message_number;
  const uint64_t end = fixed_end + header_.subfield_length;
  if (end > header_size_seen_) {
    const uint16_t loaded = status_;
    if (!Check(FileSizeChecked(header_file_, &header_size_seen_))) {
      status_ = LastFileErrorOr(platform::kDosDiskReadError);
      return true;
    }
    status_ = loaded;
  }
  // Subfields past the end: the last header, cut short by a killed writer.
  if (end < header_size_seen_) *next = end;
  return true;
}

bool JamBase::IndexPointsAt(uint64_t offset) {
  const uint16_t loaded = status_;
  JamIndexRecord record;
  const bool points = LocateIndex(header_.message_number, &record) && record.Exists() &&
                      record.header_offset == offset;
  status_ = loaded;
  return points;
}

}  // namespace msgbase
