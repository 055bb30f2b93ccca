#include "msgbase/fido/buffered_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/dos_error.h"

namespace msgbase {

BufferedFile::BufferedFile(uint16_t window_size)
    : window_(new (std::nothrow) uint8_t[window_size > 0 ? window_size : 1]), window_size_(window_size) {}

BufferedFile::~BufferedFile() {
  if (open_) CloseFile();
}

void BufferedFile::StartOpen() {
  open_ = true;
  position_ = 0;
  window_start_ = 0;
  filled_ = 0;
  dirty_ = false;
  write_back_failed_ = false;
  end_mark_ = FileLength();
}

bool BufferedFile::OpenExisting(std::string_view name, uint8_t mode) {
  if (!ok()) return false;
  if (open_ && !CloseFile()) return false;
  if (!Check(AssignChecked(file_, name))) return false;
  if (!Check(ResetRetry(file_, 1, mode))) return false;
  StartOpen();
  return true;
}

bool BufferedFile::OpenFile(std::string_view name, uint8_t mode) {
  if (!ok()) return false;
  if (open_ && !CloseFile()) return false;
  if (!FileExists(name) && CheckCode(WriteRecordAt(name, nullptr, 0, 0)) != 0) return false;
  return OpenExisting(name, mode);
}

bool BufferedFile::Commit() {
  if (!open_) return false;
  if (dirty_ && !FlushWindow()) return false;
  if (write_back_failed_) return false;
  return Check(CommitChecked(file_));
}

bool BufferedFile::CloseFile() {
  if (!open_) return false;
  bool ok = true;
  if (dirty_) ok = FlushWindow();
  if (write_back_failed_) ok = false;
  uint16_t error = LastFileError();
  if (!Check(CloseChecked(file_))) {
    ok = false;
  } else if (!ok) {
    SetLastFileError(error != 0 ? error : platform::kDosDiskWriteError);
  }
  open_ = false;
  dirty_ = false;
  filled_ = 0;
  return ok;
}

void BufferedFile::Discard() {
  uint16_t error = LastFileError();
  if (open_) Check(CloseChecked(file_));
  SetLastFileError(error);
  open_ = false;
  dirty_ = false;
  filled_ = 0;
}

uint32_t BufferedFile::FileLength() {
  if (!open_) return 0;
  uint16_t error = LastFileError();
  uint64_t size = 0;
  if (!Check(FileSizeChecked(file_, &size))) size = 0;
  SetLastFileError(error);
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

uint32_t BufferedFile::CurrentPos() { return position_; }

bool BufferedFile::SeekTo(uint32_t p) {
  const uint64_t start = window_start_;
  // 1. Inside the filled part of the window.
  if (p >= start && p < WindowEnd()) {
    position_ = p;
    return open_;
  }
  // 2. Inside the window's room but past the file's content, and the filled
  // part already reaches the end of that content: only the position moves (a
  // write there fills the window up to it). The last byte of the window is
  // never reached this way.
  if (p >= start && p + 1 < start + window_size_ && p >= end_mark_ && WindowEnd() >= end_mark_) {
    position_ = p;
    return open_;
  }
  // 3. The window moves to p.
  bool ok = open_;
  if (open_ && dirty_ && filled_ > 0) ok = FlushWindow();
  window_start_ = p;
  position_ = p;
  filled_ = 0;
  dirty_ = false;
  return ok;
}

bool BufferedFile::FlushWindow() {
  if (!open_) return false;
  bool ok = Check(SeekChecked(file_, window_start_)) && Check(WriteBlockRetry(file_, window_.get(), filled_));
  if (ok) {
    end_mark_ = static_cast<uint32_t>(std::max<uint64_t>(end_mark_, WindowEnd()));
    dirty_ = false;
  } else {
    write_back_failed_ = true;
  }
  return ok;
}

bool BufferedFile::FillWindow() {
  if (!open_) return false;
  // Bytes not yet written are never overwritten by a refill.
  if (dirty_ && !FlushWindow()) return false;
  if (!Check(SeekChecked(file_, window_start_))) {
    filled_ = 0;
    return false;
  }
  if (FileLength() <= window_start_) {
    filled_ = 0;
  } else {
    size_t got = 0;
    if (!Check(ReadBlockRetry(file_, window_.get(), window_size_, &got))) {
      filled_ = 0;
      return false;
    }
    filled_ = static_cast<uint32_t>(got);
  }
  // The file is shorter than it was (another program cut it): what is not
  // there any more is past the content.
  if (filled_ < window_size_ && WindowEnd() < end_mark_) end_mark_ = static_cast<uint32_t>(WindowEnd());
  return true;
}

bool BufferedFile::WriteBytes(const void* source, uint16_t count) {
  const uint8_t* src = static_cast<const uint8_t*>(source);
  uint32_t done = 0;
  bool ok = open_;
  int stalls = 0;
  while (done < count && ok) {
    const uint32_t remaining = count - done;
    const uint32_t offset = position_ - window_start_;
    if (position_ >= end_mark_) {
      // Past the content: the window grows without reading. Bytes skipped
      // between its filled part and the position lie past everything the
      // file has and are written as zeros.
      const uint32_t want = std::min<uint32_t>(offset + remaining, window_size_);
      if (offset > filled_) std::memset(window_.get() + filled_, 0, offset - filled_);
      if (want > filled_) filled_ = want;
    }
    const uint32_t chunk = std::min<uint32_t>(filled_ > offset ? filled_ - offset : 0, remaining);
    if (chunk > 0) {
      std::memcpy(window_.get() + offset, src + done, chunk);
      done += chunk;
      dirty_ = true;
      stalls = 0;
    } else if (++stalls > 2) {
      ok = false;  // no progress: the file changed under the window
      break;
    }
    ok = SeekTo(position_ + chunk);
    if (ok && filled_ == 0) {
      // The window has just moved. A partial overwrite keeps the bytes around
      // it; a write of a whole window or more needs nothing from the file.
      if (count - done < window_size_) {
        ok = FillWindow();
      } else {
        filled_ = window_size_;
      }
    }
  }
  return ok;
}

bool BufferedFile::ReadBytes(void* destination, uint16_t count, uint16_t* got_out) {
  uint8_t* dst = static_cast<uint8_t*>(destination);
  uint32_t got = 0;
  bool ok = SeekTo(position_);
  int stalls = 0;
  while (got < count && ok) {
    if (filled_ == 0) {
      ok = FillWindow();
      if (!ok) break;
    }
    const uint32_t offset = position_ - window_start_;
    const uint32_t chunk = std::min<uint32_t>(filled_ > offset ? filled_ - offset : 0, count - got);
    if (chunk > 0) {
      std::memcpy(dst + got, window_.get() + offset, chunk);
      got += chunk;
      stalls = 0;
    } else if (++stalls > 2) {
      break;
    }
    ok = SeekTo(position_ + chunk);
    if (position_ >= end_mark_ && position_ >= WindowEnd()) break;
  }
  if (got_out) *got_out = static_cast<uint16_t>(got);
  return ok;
}

}  // namespace msgbase
