// The walk over an area's messages in number order. Through MsgBase's seeks,
// which pass over deleted messages; with deleted messages asked for, over the
// header records themselves for Hudson and JAM, since there a deletion takes
// the message's number out of the index. The JAM walk meets a message's
// header that the index no longer points at only when it is deleted; others
// (a stale copy) are passed over, so the messages not deleted are those of the
// seeks.
#pragma once
#include <cstdint>

#include "msgbase/msg_base.h"
#include "reader/stored_facts.h"

namespace reader {

class MessageCursor {
 public:
  MessageCursor(msgbase::MsgBase& base, Format format, bool with_deleted);
  // Moves to the first message numbered from on (0: the first of all); false
  // when there is none. The message is not loaded.
  bool SeekFrom(uint32_t from);
  // Moves to the next message; false at the end.
  bool Next();
  // Loads the message's header (LoadHeader, or the walked JAM header, already
  // loaded: one without its signature ends the walk).
  void Load();
  // The offset in the JAM header file of the walked header; -1 when the
  // cursor does not walk the JAM header file.
  int64_t JamHeaderOffset() const { return jam_walk_ ? static_cast<int64_t>(offset_) : -1; }

 private:
  bool RecordWalk() const { return records_ != 0; }
  bool SettleOnBoard();
  bool SettleOnJamHeader();
  msgbase::MsgBase& base_;
  uint32_t records_ = 0;  // Hudson header records, when they are walked
  uint32_t record_ = 0;
  uint32_t from_ = 0;
  bool jam_walk_ = false;
  uint64_t offset_ = 0;  // the JAM header walked to, and the one after it (0: none)
  uint64_t next_ = 0;
};

}  // namespace reader
