/*
 * Steps through the messages of an area in one of two ways, chosen by RecordWalk: with the base's
 * own seek calls, or by reading the Hudson header file record by record and stopping at those of
 * the current board. SeekFrom sets the starting point and must come before Next.
 */
#include "reader/message_cursor.h"

#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_files.h"
#include "msgbase/hudson/hudson_records.h"
#include "msgbase/shared_file.h"

namespace reader {

MessageCursor::MessageCursor(msgbase::MsgBase& base, Format format, bool with_deleted) : base_(base) {
  if (format == Format::kHudson && with_deleted) {
    auto& h = static_cast<msgbase::HudsonBase&>(base);
    int64_t size = msgbase::FileSizeByName(
        msgbase::hudson::HudsonFileName(h.directory(), msgbase::hudson::kHeaderName));
    // The count is taken once, so records added later are not visited. The division drops a
    // partial record at the end.
    if (size > 0) records_ = static_cast<uint32_t>(size / static_cast<int64_t>(msgbase::hudson::kHeaderSize));
  }
}

// From record_ on, the first record of the board numbered from_ or more.
bool MessageCursor::SettleOnBoard() {
  auto& h = static_cast<msgbase::HudsonBase&>(base_);
  for (; record_ < records_; ++record_) {
    base_.SetCurrentPosition(record_);
    base_.LoadHeader();
    if (h.header().board == h.board() && h.header().number >= from_) {
      base_.SetCurrentPosition(record_);
      return true;
    }
  }
  return false;
}

bool MessageCursor::SeekFrom(uint32_t from) {
  if (RecordWalk()) {
    record_ = 0;
    from_ = from;
    return SettleOnBoard();
  }
  base_.SeekFrom(from);
  return base_.SeekSucceeded();
}

bool MessageCursor::Next() {
  if (RecordWalk()) {
    // Without this step SettleOnBoard would find the current record again. The lower limit from_
    // still applies.
    ++record_;
    return SettleOnBoard();
  }
  uint32_t before = base_.GetCurrentPosition();
  base_.SeekForward();
  return base_.SeekSucceeded() && base_.GetCurrentPosition() != before;  // no progress: the end
}

}  // namespace reader
