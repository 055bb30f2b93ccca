// SquishBase: the object, the area's files, the update lock and the in-memory
// index. The lock protocol stands in squish_base.h.
#include "msgbase/squish/squish_base.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "msgbase/text_date.h"
#include "platform/dos_error.h"
#include "platform/path.h"

namespace msgbase {
namespace {

constexpr uint32_t kIndexGrowth = 100;
constexpr size_t kIndexChunk = 4096;  // records read or written per call

}  // namespace

SquishBase::SquishBase() {
  SetCodeTable(CodeTable::kSquish);
  text_.reset(new (std::nothrow) uint8_t[kSquishTextRoom]);
  free_list_.reset(new (std::nothrow) FreeEntry[kSquishFreeListSize]);
  if (!text_ || !free_list_) {
    text_.reset();
    free_list_.reset();
    constructed_ok_ = false;
  }
}

SquishBase::~SquishBase() { CloseArea(); }

std::string SquishBase::FileName(const char* extension) const {
  return location_ + extension;
}

void SquishBase::SetAreaPath(std::string_view path) {
  // The full path of the area; the extension is dropped from its last part only,
  // so that directories with dots in their names keep them.
  std::string full = platform::FullPath(platform::NativePath(path));
  size_t slash = full.rfind('/');
  size_t last_part = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = full.find('.', last_part);
  if (dot != std::string::npos) full.resize(dot);
  location_ = std::move(full);
}

bool SquishBase::AreaExists() { return FileExists(FileName(".sqd")); }

uint16_t SquishBase::ReadBaseHeader() {
  uint8_t buffer[kSquishBaseHeaderRoom] = {};
  if (!Check(SeekChecked(data_, 0))) return LastFileErrorOr(platform::kDosDiskReadError);
  if (!Check(ReadBlockRetry(data_, buffer, header_length_))) return LastFileErrorOr(platform::kDosDiskReadError);
  LoadSquishBaseHeader(buffer, &header_);
  return 0;
}

uint16_t SquishBase::WriteBaseHeader() {
  uint8_t buffer[kSquishBaseHeaderRoom] = {};
  StoreSquishBaseHeader(header_, buffer);
  return WriteAt(0, buffer, header_length_);
}

uint16_t SquishBase::OpenArea() {
  const uint64_t mark = OperationMark();
  return Settle(mark, OpenAreaSteps(), kSquishErrLock, location_);
}

uint16_t SquishBase::OpenAreaSteps() {
  const uint8_t mode = read_only_ ? kModeReadDenyNone : kModeReadWriteDenyNone;
  if (!IsOpen(index_file_)) {
    if (!Check(AssignChecked(index_file_, FileName(".sqi"))) ||
        !Check(ResetRetry(index_file_, kSquishIndexRecordSize, mode))) {
      return kSquishErrNoIndexFile;
    }
  }
  uint16_t result = 0;
  if (!IsOpen(data_)) {
    if (!Check(AssignChecked(data_, FileName(".sqd"))) ||
        !Check(ResetRetry(data_, 1, mode))) {
      result = LastFileErrorOr(platform::kDosFileNotFound);
    }
  }
  if (result == 0) {
    uint8_t length_bytes[2];
    if (!Check(SeekChecked(data_, 0)) || !Check(ReadBlockRetry(data_, length_bytes, 2))) {
      result = LastFileErrorOr(platform::kDosDiskReadError);
    } else {
      uint16_t length = GetU16(length_bytes);
      if (length == 0) length = kSquishBaseHeaderSize;
      // Every field of the header must be inside what is read and written back.
      if (length > kSquishBaseHeaderRoom || length < SquishBaseHeader::kOffTail) {
        result = kSquishErrHeaderLength;
      } else {
        header_length_ = length;
        // A base header that cannot be read whole leaves nothing to post on.
        result = ReadBaseHeader();
        if (result == 0) {
          uint16_t frame_size = header_.frame_header_size;
          if (frame_size == 0) frame_size = kSquishFrameHeaderSize;
          // A smaller frame header would put the room over the header's own fields.
          if (frame_size < kSquishFrameHeaderSize) {
            result = kSquishErrHeaderLength;
          } else {
            frame_header_size_ = frame_size;
          }
        }
      }
    }
  }
  if (result != 0) status_ = result;
  LoadIndex(false);
  uint64_t size = 0;
  if (IsOpen(data_) && Check(FileSizeChecked(data_, &size))) data_size_ = size;
  return result;
}

uint16_t SquishBase::CloseArea() {
  uint16_t result = 0;
  if (locked_) {
    // A lock still held is released the proper way, so nothing done under it is lost.
    UnlockArea();
    result = unlock_code_;
  }
  if (IsOpen(index_file_)) Check(CloseChecked(index_file_));
  if (IsOpen(data_)) Check(CloseChecked(data_));
  return result;
}

uint16_t SquishBase::CreateArea(uint16_t max_messages, uint16_t keep_days) {
  if (IsOpen(data_)) return kSquishErrAreaOpen;
  size_t slash = location_.rfind('/');
  if (slash != std::string::npos) MakePath(location_.substr(0, slash + 1));

  SquishBaseHeader h;
  h.header_length = kSquishBaseHeaderSize;
  h.frame_header_size = kSquishFrameHeaderSize;
  h.next_unique_id = 1;
  ToFixedField(location_, 78, h.base_name);  // at most 77 characters and a zero
  h.max_messages = max_messages;
  h.keep_days = keep_days;
  h.end_of_file = kSquishBaseHeaderSize;
  uint8_t buffer[kSquishBaseHeaderRoom] = {};
  StoreSquishBaseHeader(h, buffer);

  uint16_t result = CheckCode(WriteRecordAt(FileName(".sqd"), buffer, kSquishBaseHeaderSize, 0));
  CheckCode(WriteRecordAt(FileName(".sqi"), buffer, 0, 0));
  CheckCode(WriteRecordAt(FileName(".sql"), buffer, 0, 0));
  return result;
}

bool SquishBase::LockArea() {
  if (locked_) return true;
  locked_ = CheckLock(LockRegionRetry(data_, 0, 1)) == 0;
  // Whatever the lock gave: see what other writers have done.
  stale_code_ = 0;
  if (IsOpen(data_)) {
    uint16_t rc = ReadBaseHeader();
    if (rc != 0) {
      status_ = rc;
      stale_code_ = rc;
    }
    uint64_t size = 0;
    if (Check(FileSizeChecked(data_, &size))) data_size_ = size;
  } else {
    stale_code_ = platform::kDosInvalidHandle;
  }
  LoadIndex(false);
  free_list_built_ = false;
  free_list_count_ = 0;
  return locked_;
}

bool SquishBase::UnlockArea() {
  if (!locked_) return false;
  uint16_t rc = 0;
  // What could not be read afresh under the lock is not written back over
  // another writer's work.
  if (stale_code_ == 0) {
    // The index first: should the program stop between the two writes, an index
    // one record longer than the count is harmless, a shorter one is not. So
    // when the index of a new message could not be written, the base header is
    // not written either: the area stays as a writer that died between the link
    // and the release leaves it, which the next save takes back.
    rc = SaveIndex();
    if (rc == 0 || !appended_) {
      uint16_t h = WriteBaseHeader();
      if (h != 0) {
        status_ = h;
        if (rc == 0) rc = h;
      }
    }
  }
  appended_ = false;
  CheckLock(UnlockRegion(data_, 0, 1));
  locked_ = false;
  stale_code_ = 0;
  unlock_code_ = rc;
  if (rc != 0) status_ = rc;
  return true;
}

uint16_t SquishBase::UnderUpdateLock(const std::function<uint16_t()>& work) {
  const bool took = !locked_;
  if (took) {
    LockArea();
    if (!locked_) {
      status_ = kSquishErrLock;
      return kSquishErrLock;
    }
  }
  uint16_t rc = work();
  if (took) {
    UnlockArea();
    if (rc == 0) rc = unlock_code_;
  }
  return rc;
}

uint32_t SquishBase::IndexCount() const {
  if (!index_) return 0;
  return std::min(index_loaded_, header_.message_count);
}

void SquishBase::MarkIndexDirty(uint32_t from) {
  index_dirty_from_ = std::min(index_dirty_from_, from);
}

void SquishBase::LoadIndex(bool read_records) {
  index_.reset();
  index_capacity_ = 0;
  index_unread_ = 0;
  index_loaded_ = 0;
  index_dirty_from_ = 0;

  uint64_t records = 0;
  if (IsOpen(index_file_) && !Check(FileSizeChecked(index_file_, &records))) records = 0;
  if (records > UINT32_MAX / kSquishIndexRecordSize - kIndexGrowth) {
    status_ = kSquishErrNoIndex;
    return;
  }
  index_.reset(new (std::nothrow) SquishIndexRecord[kIndexGrowth]);
  if (!index_) {
    status_ = kSquishErrNoIndex;
    return;
  }
  index_capacity_ = kIndexGrowth;
  // The records are in the file; they come into memory when something needs
  // them (a save only appends, so it never does). Records behind the message
  // count belong to no message and are not part of the index.
  index_unread_ = static_cast<uint32_t>(std::min<uint64_t>(records, header_.message_count));
  index_loaded_ = index_unread_;
  index_dirty_from_ = index_loaded_;
  if (read_records) ReadIndexRecords();
}

bool SquishBase::ReadIndexRecords() {
  if (!index_) return false;
  if (index_unread_ == 0) return true;
  const uint32_t unread = index_unread_;
  const uint32_t appended = index_loaded_ - unread;
  uint64_t capacity = uint64_t{unread} + appended + kIndexGrowth;
  std::unique_ptr<SquishIndexRecord[]> all(new (std::nothrow) SquishIndexRecord[capacity]);
  std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kIndexChunk * kSquishIndexRecordSize]);
  if (!all || !chunk) {
    status_ = kSquishErrNoIndex;
    return false;
  }
  uint16_t failure = 0;
  uint32_t loaded = 0;
  if (!Check(SeekChecked(index_file_, 0))) failure = kSquishErrIndexSeek;
  while (failure == 0 && loaded < unread) {
    size_t want = std::min<uint32_t>(kIndexChunk, unread - loaded);
    size_t got = 0;
    if (!Check(ReadBlockRetry(index_file_, chunk.get(), want, &got))) {
      failure = LastFileErrorOr(platform::kDosDiskReadError);
      break;
    }
    for (size_t i = 0; i < got; ++i) {
      LoadSquishIndexRecord(chunk.get() + i * kSquishIndexRecordSize, &all[loaded + i]);
    }
    loaded += static_cast<uint32_t>(got);
    if (got < want) break;
  }
  if (failure != 0 || loaded < unread) {
    // Under the lock the file cannot have shrunk: the index stays as it was
    // (the records not read are still the file's, and are written back as they
    // are) and whatever needed them fails. Without the lock the index is simply
    // shorter now.
    status_ = failure != 0 ? failure : kSquishErrDamaged;
    if (locked_) return false;
    index_.reset(all.release());
    index_capacity_ = static_cast<uint32_t>(capacity);
    index_unread_ = 0;
    index_loaded_ = loaded;
    index_dirty_from_ = loaded;
    return failure == 0;
  }
  std::copy(index_.get(), index_.get() + appended, all.get() + unread);
  index_ = std::move(all);
  index_capacity_ = static_cast<uint32_t>(capacity);
  index_unread_ = 0;
  return true;
}

SquishIndexRecord& SquishBase::IndexAt(uint32_t record) { return index_[record - index_unread_]; }

bool SquishBase::EnsureIndexRoom(uint32_t records) {
  if (index_ && uint64_t{index_capacity_} + index_unread_ >= records) return true;
  const uint32_t in_memory = index_loaded_ - index_unread_;
  const uint32_t needed = records - index_unread_;
  uint64_t capacity = uint64_t{needed} + std::max<uint32_t>(kIndexGrowth, needed / 2);
  if (capacity + index_unread_ > UINT32_MAX / kSquishIndexRecordSize) return false;
  std::unique_ptr<SquishIndexRecord[]> grown(new (std::nothrow) SquishIndexRecord[capacity]);
  if (!grown) return false;
  if (index_) std::copy(index_.get(), index_.get() + in_memory, grown.get());
  index_ = std::move(grown);
  index_capacity_ = static_cast<uint32_t>(capacity);
  return true;
}

uint16_t SquishBase::SaveIndex() {
  if (!index_) {
    status_ = kSquishErrNoIndex;
    return kSquishErrNoIndex;
  }
  uint32_t count = header_.message_count;
  if (index_loaded_ < count) {
    // Records the count speaks of are neither in memory nor in the file: the
    // file keeps what it has.
    status_ = kSquishErrDamaged;
    return kSquishErrDamaged;
  }
  // The records before the first changed one stand in the file as they are in
  // memory (read, or left unread, under this lock), so only the rest is written:
  // the file ends up byte for byte as a whole rewrite would leave it.
  uint32_t from = std::min(index_dirty_from_, count);
  if (from < index_unread_) {
    status_ = kSquishErrDamaged;  // cannot happen: changes below come after a read
    return kSquishErrDamaged;
  }
  if (!Check(SeekChecked(index_file_, from))) {
    status_ = kSquishErrIndexSeek;
    return kSquishErrIndexSeek;
  }
  if (from < count) {
    std::unique_ptr<uint8_t[]> chunk(
        new (std::nothrow) uint8_t[kIndexChunk * kSquishIndexRecordSize]);
    if (!chunk) {
      status_ = kSquishErrNoIndex;
      return kSquishErrNoIndex;
    }
    for (uint32_t at = from; at < count;) {
      uint32_t n = std::min<uint32_t>(kIndexChunk, count - at);
      for (uint32_t i = 0; i < n; ++i) {
        StoreSquishIndexRecord(IndexAt(at + i), chunk.get() + i * kSquishIndexRecordSize);
      }
      if (!Check(WriteBlockRetry(index_file_, chunk.get(), n))) {
        status_ = LastFileErrorOr(platform::kDosDiskWriteError);
        index_dirty_from_ = from;
        return status_;
      }
      at += n;
    }
  }
  // Exactly the records the base header counts, not one byte more.
  if (!Check(SeekChecked(index_file_, count)) || !Check(TruncateChecked(index_file_))) {
    status_ = kSquishErrIndexSeek;
    return kSquishErrIndexSeek;
  }
  index_loaded_ = count;
  index_dirty_from_ = count;
  return 0;
}

uint32_t SquishBase::CountMessages() {
  uint8_t buffer[kSquishBaseHeaderSize];
  if (CheckCode(ReadRecordAt(FileName(".sqd"), buffer, sizeof buffer, 0)) != 0) return 0;
  return GetU32(buffer + SquishBaseHeader::kOffMessageCount);
}

}  // namespace msgbase
