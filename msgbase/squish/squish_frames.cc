// SquishBase: frames of the data file. Reading and checking frame headers,
// the list of free frames, taking a free frame out of its chain, and deleting a
// message (its frame moves from the message chain to the end of the free chain).
//
// Every frame this object is about to write through a link is checked first:
// it must lie behind the base header and inside the data file, carry the frame
// id and the expected type, and its neighbours must link back to it. A frame
// that fails is never written: a bad free frame is simply not reused, a bad
// message chain makes the operation fail with kSquishErrDamaged.
#include <algorithm>
#include <cstring>

#include "msgbase/squish/squish_base.h"
#include "platform/dos_error.h"

namespace msgbase {
uint16_t SquishBase::ReadFrame(uint32_t offset, SquishFrameHeader* f) {
  *f = SquishFrameHeader();
  if (offset < header_length_) return kSquishErrDamaged;
  uint8_t buffer[kSquishFrameHeaderSize];
  if (!Check(SeekChecked(data_, offset))) return LastFileErrorOr(platform::kDosDiskReadError);
  if (!Check(ReadBlockRetry(data_, buffer, sizeof buffer))) return LastFileErrorOr(platform::kDosDiskReadError);
  LoadSquishFrameHeader(buffer, f);
  return 0;
}

uint16_t SquishBase::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (write_fault_) {
    uint16_t fault = write_fault_(offset, size);
    if (fault != 0) return fault;
  }
  if (!Check(SeekChecked(data_, offset))) return LastFileErrorOr(platform::kDosDiskWriteError);
  if (!Check(WriteBlockRetry(data_, data, size))) return LastFileErrorOr(platform::kDosDiskWriteError);
  return 0;
}

uint16_t SquishBase::WriteFrame(uint32_t offset, const SquishFrameHeader& f) {
  uint8_t buffer[kSquishFrameHeaderSize];
  StoreSquishFrameHeader(f, buffer);
  return WriteAt(offset, buffer, sizeof buffer);
}

bool SquishBase::FrameFits(uint32_t offset, const SquishFrameHeader& f) const {
  return f.id == kSquishFrameId && offset >= header_length_ &&
         static_cast<uint64_t>(offset) + frame_header_size_ + f.frame_length <= data_size_;
}

uint16_t SquishBase::CheckedFrame(uint32_t offset, uint16_t type, SquishFrameHeader* f) {
  uint16_t rc = ReadFrame(offset, f);
  if (rc != 0) return rc;
  if (!FrameFits(offset, *f) || f->frame_type != type) return kSquishErrDamaged;
  return 0;
}

bool SquishBase::FreeNeighboursLinkBack(uint32_t offset, const SquishFrameHeader& f) {
  SquishFrameHeader n;
  if (f.prev != 0) {
    if (CheckedFrame(f.prev, kSquishFrameFree, &n) != 0 || n.next != offset) return false;
  } else if (header_.first_free != offset) {
    return false;
  }
  if (f.next != 0) {
    if (CheckedFrame(f.next, kSquishFrameFree, &n) != 0 || n.prev != offset) return false;
  } else if (header_.last_free != offset) {
    return false;
  }
  return true;
}

void SquishBase::BuildFreeList() {
  for (size_t i = 0; i < kSquishFreeListSize; ++i) free_list_[i] = FreeEntry();
  free_list_built_ = true;
  free_list_count_ = 0;
  // The walk ends at the end of the chain, at the 500th frame, at a frame that
  // is not a free frame inside the file, or where the chain comes back to a frame
  // it has already passed.
  uint32_t offset = header_.first_free;
  while (offset != 0 && free_list_count_ < kSquishFreeListSize) {
    SquishFrameHeader f;
    if (CheckedFrame(offset, kSquishFrameFree, &f) != 0) break;
    bool seen = false;
    for (uint32_t i = 0; i < free_list_count_ && !seen; ++i) seen = free_list_[i].offset == offset;
    if (seen) break;
    free_list_[free_list_count_].offset = offset;
    free_list_[free_list_count_].room = f.frame_length;
    ++free_list_count_;
    offset = f.next;
  }
}

int SquishBase::ChooseFreeFrame(uint32_t needed) {
  if (!free_list_built_) BuildFreeList();
  for (;;) {
    int best = -1;
    for (uint32_t i = 0; i < free_list_count_; ++i) {
      const FreeEntry& e = free_list_[i];
      if (e.offset == 0 || e.room <= needed) continue;
      if (best < 0 || e.room < free_list_[best].room) best = static_cast<int>(i);
    }
    if (best < 0) return -1;
    // The frame as it stands now, and the links the unlinking will write through.
    SquishFrameHeader f;
    FreeEntry& e = free_list_[best];
    if (CheckedFrame(e.offset, kSquishFrameFree, &f) == 0 && f.frame_length > needed &&
        FreeNeighboursLinkBack(e.offset, f)) {
      e.room = f.frame_length;
      return best;
    }
    e = FreeEntry();  // not reusable; look at the others
  }
}

uint16_t SquishBase::UnlinkFreeFrame(uint32_t offset, const SquishFrameHeader& f) {
  SquishFrameHeader prev, next;
  if (f.prev != 0) {
    uint16_t rc = ReadFrame(f.prev, &prev);
    if (rc != 0) return rc;
    prev.next = f.next;
    rc = WriteFrame(f.prev, prev);
    if (rc != 0) return rc;
  }
  if (f.next != 0) {
    uint16_t rc = ReadFrame(f.next, &next);
    if (rc == 0) {
      next.prev = f.prev;
      rc = WriteFrame(f.next, next);
    }
    if (rc != 0) {
      if (f.prev != 0) {  // put the first link back as it was
        prev.next = offset;
        WriteFrame(f.prev, prev);
      }
      return rc;
    }
  }
  if (f.prev == 0) header_.first_free = f.next;
  if (f.next == 0) header_.last_free = f.prev;
  return 0;
}

void SquishBase::NoteFreeFrame(uint32_t offset, uint32_t room) {
  for (uint32_t i = 0; i < kSquishFreeListSize; ++i) {
    if (free_list_[i].offset == 0) {
      free_list_[i].offset = offset;
      free_list_[i].room = room;
      free_list_count_ = std::max(free_list_count_, i + 1);
      return;
    }
  }
}

uint16_t SquishBase::DeleteByUniqueId(uint32_t unique_id) {
  return UnderUpdateLock([&] { return DeleteLocked(unique_id); });
}

// Reads and checks every frame a deletion of the frame at offset will write
// before anything is written: the frame, its neighbours on the message chain
// (or the base header's ends), and the last free frame it will follow.
uint16_t SquishBase::CheckDeletion(uint32_t offset, DeletionFrames* d) {
  uint16_t rc = CheckedFrame(offset, kSquishFrameMessage, &d->frame);
  bool ok = rc == 0;
  if (ok && d->frame.prev != 0) {
    ok = CheckedFrame(d->frame.prev, kSquishFrameMessage, &d->prev) == 0 && d->prev.next == offset;
  } else if (ok) {
    ok = header_.first_frame == offset;
  }
  if (ok && d->frame.next != 0) {
    ok = CheckedFrame(d->frame.next, kSquishFrameMessage, &d->next) == 0 && d->next.prev == offset;
  } else if (ok) {
    ok = header_.last_frame == offset;
  }
  d->append = header_.first_free != 0 && header_.last_free != 0;
  if (ok && d->append) {
    ok = CheckedFrame(header_.last_free, kSquishFrameFree, &d->last_free) == 0 &&
         d->last_free.next == 0;
  }
  if (ok) return 0;
  return rc != 0 && rc != kSquishErrDamaged ? rc : kSquishErrDamaged;
}

// Out of the message chain: the neighbours' links (the first put back when the
// second fails), the base header's ends, and the index record at `at`.
uint16_t SquishBase::Unchain(uint32_t offset, uint32_t at, DeletionFrames* d) {
  const SquishFrameHeader& f = d->frame;
  if (f.prev != 0) {
    d->prev.next = f.next;
    const uint16_t rc = WriteFrame(f.prev, d->prev);
    if (rc != 0) return rc;
  }
  if (f.next != 0) {
    d->next.prev = f.prev;
    const uint16_t rc = WriteFrame(f.next, d->next);
    if (rc != 0) {
      if (f.prev != 0) {
        d->prev.next = offset;
        WriteFrame(f.prev, d->prev);
      }
      return rc;
    }
  }
  if (f.prev == 0) header_.first_frame = f.next;
  if (f.next == 0) header_.last_frame = f.prev;
  const uint32_t count = header_.message_count;
  std::copy(index_.get() + at + 1, index_.get() + count, index_.get() + at);
  index_loaded_ = count - 1;
  header_.message_count = count - 1;
  if (header_.highest_message > 0) --header_.highest_message;
  MarkIndexDirty(at);
  return 0;
}

// Onto the end of the free chain. Should a write fail here the frame is on no
// chain at all: wasted room, but nothing points at it.
uint16_t SquishBase::OntoFreeChain(uint32_t offset, DeletionFrames* d) {
  SquishFrameHeader& f = d->frame;
  f.frame_type = kSquishFrameFree;
  f.next = 0;
  f.prev = d->append ? header_.last_free : 0;
  uint16_t rc = WriteFrame(offset, f);
  if (rc != 0) return rc;
  if (d->append) {
    d->last_free.next = offset;
    rc = WriteFrame(header_.last_free, d->last_free);
    if (rc != 0) return rc;
  } else {
    header_.first_free = offset;
  }
  header_.last_free = offset;
  NoteFreeFrame(offset, f.frame_length);
  return 0;
}

// Under the update lock: the message found in the index, every frame to be
// written checked, then taken out of the message chain and put on the free chain.
uint16_t SquishBase::DeleteLocked(uint32_t unique_id) {
  if (!index_) {
    status_ = kSquishErrNoIndex;
    return kSquishErrNoIndex;
  }
  if (stale_code_ != 0) return stale_code_;
  if (index_loaded_ < header_.message_count) {
    status_ = kSquishErrDamaged;
    return kSquishErrDamaged;
  }
  if (!ReadIndexRecords()) return status_;
  const uint32_t count = header_.message_count;
  uint32_t at = 0;
  while (at < count && index_[at].unique_id != unique_id) ++at;
  if (at == count) return 0;  // no such message: nothing to do
  const uint32_t offset = index_[at].frame;

  DeletionFrames d;
  uint16_t rc = CheckDeletion(offset, &d);
  if (rc == 0) rc = Unchain(offset, at, &d);
  if (rc == 0) rc = OntoFreeChain(offset, &d);
  if (rc != 0) status_ = rc;
  return rc;
}

}  // namespace msgbase
