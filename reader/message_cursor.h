// The walk over an area's messages in number order. Through MsgBase's seeks,
// which pass over deleted messages; for a Hudson board with deleted messages
// asked for, over the header records themselves, since a deletion takes the
// message's number out of the index.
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

 private:
  bool RecordWalk() const { return records_ != 0; }
  bool SettleOnBoard();
  msgbase::MsgBase& base_;
  uint32_t records_ = 0;  // Hudson header records, when they are walked
  uint32_t record_ = 0;
  uint32_t from_ = 0;
};

}  // namespace reader
