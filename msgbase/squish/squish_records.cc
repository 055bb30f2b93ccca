/*
 * Converts the records of a Squish area between their byte images and structs, with one load and
 * one store function per record. The two sides of a pair share the same offset constants, so a
 * field added to one must be added to the other or a load followed by a store loses it. Nothing
 * here checks an id, a length or a buffer size: callers supply full-size buffers and judge the
 * values themselves, as LoadHeader does with the frame id and type.
 */
#include "msgbase/squish/squish_records.h"

#include <cstring>

#include "msgbase/text_date.h"

namespace msgbase {

void LoadSquishBaseHeader(const uint8_t* in, SquishBaseHeader* h) {
  using H = SquishBaseHeader;
  h->header_length = GetU16(in + H::kOffHeaderLength);
  h->reserved1 = GetU16(in + H::kOffReserved1);
  h->message_count = GetU32(in + H::kOffMessageCount);
  h->highest_message = GetU32(in + H::kOffHighestMessage);
  h->skip_count = GetU32(in + H::kOffSkipCount);
  h->high_water = GetU32(in + H::kOffHighWater);
  h->next_unique_id = GetU32(in + H::kOffNextUniqueId);
  // Copied as raw bytes with no terminator added, so a reader must stop at kBaseNameSize.
  std::memcpy(h->base_name, in + H::kOffBaseName, H::kBaseNameSize);
  h->first_frame = GetU32(in + H::kOffFirstFrame);
  h->last_frame = GetU32(in + H::kOffLastFrame);
  h->first_free = GetU32(in + H::kOffFirstFree);
  h->last_free = GetU32(in + H::kOffLastFree);
  h->end_of_file = GetU32(in + H::kOffEndOfFile);
  h->max_messages = GetU32(in + H::kOffMaxMessages);
  h->keep_days = GetU16(in + H::kOffKeepDays);
  // A 0 is kept as 0 here; the default size is not filled in, and a later store writes the 0 back.
  h->frame_header_size = GetU16(in + H::kOffFrameHeaderSize);
  // Reads up to byte 355 whatever header_length says. With a 256-byte header the last 100 bytes
  // are not part of it, but the buffer must still hold them.
  std::memcpy(h->tail, in + H::kOffTail, H::kTailSize);
}

// Fills all 356 bytes regardless of header_length. Behind a 256-byte header, bytes 256 to 355 are
// not header bytes, so the caller decides how much goes to disk.
void StoreSquishBaseHeader(const SquishBaseHeader& h, uint8_t* out) {
  using H = SquishBaseHeader;
  PutU16(out + H::kOffHeaderLength, h.header_length);
  PutU16(out + H::kOffReserved1, h.reserved1);
  PutU32(out + H::kOffMessageCount, h.message_count);
  PutU32(out + H::kOffHighestMessage, h.highest_message);
  PutU32(out + H::kOffSkipCount, h.skip_count);
  PutU32(out + H::kOffHighWater, h.high_water);
  PutU32(out + H::kOffNextUniqueId, h.next_unique_id);
  std::memcpy(out + H::kOffBaseName, h.base_name, H::kBaseNameSize);
  PutU32(out + H::kOffFirstFrame, h.first_frame);
  PutU32(out + H::kOffLastFrame, h.last_frame);
  PutU32(out + H::kOffFirstFree, h.first_free);
  PutU32(out + H::kOffLastFree, h.last_free);
  PutU32(out + H::kOffEndOfFile, h.end_of_file);
  PutU32(out + H::kOffMaxMessages, h.max_messages);
  PutU16(out + H::kOffKeepDays, h.keep_days);
  PutU16(out + H::kOffFrameHeaderSize, h.frame_header_size);
  std::memcpy(out + H::kOffTail, h.tail, H::kTailSize);
}

// Message and free frames share this layout. The lengths arrive unchecked: message_length may
// exceed frame_length, which is why BeginTextRead takes the smaller.
void LoadSquishFrameHeader(const uint8_t* in, SquishFrameHeader* f) {
  using F = SquishFrameHeader;
  f->id = GetU32(in + F::kOffId);
  f->next = GetU32(in + F::kOffNext);
  f->prev = GetU32(in + F::kOffPrev);
  f->frame_length = GetU32(in + F::kOffFrameLength);
  f->message_length = GetU32(in + F::kOffMessageLength);
  f->control_length = GetU32(in + F::kOffControlLength);
  f->frame_type = GetU16(in + F::kOffFrameType);
  f->reserved = GetU16(in + F::kOffReserved);
}

void StoreSquishFrameHeader(const SquishFrameHeader& f, uint8_t* out) {
  using F = SquishFrameHeader;
  PutU32(out + F::kOffId, f.id);
  PutU32(out + F::kOffNext, f.next);
  PutU32(out + F::kOffPrev, f.prev);
  PutU32(out + F::kOffFrameLength, f.frame_length);
  PutU32(out + F::kOffMessageLength, f.message_length);
  PutU32(out + F::kOffControlLength, f.control_length);
  PutU16(out + F::kOffFrameType, f.frame_type);
  PutU16(out + F::kOffReserved, f.reserved);
}

namespace {

// Four bytes, with the date in the first two and the time in the last two.
SquishStampValue LoadStamp(const uint8_t* in) { return {GetU16(in), GetU16(in + 2)}; }

void StoreStamp(const SquishStampValue& s, uint8_t* out) {
  PutU16(out, s.date);
  PutU16(out + 2, s.time);
}

}  // namespace

void LoadSquishMessageHeader(const uint8_t* in, SquishMessageHeader* m) {
  using M = SquishMessageHeader;
  m->attribute = GetU32(in + M::kOffAttribute);
  std::memcpy(m->from, in + M::kOffFrom, M::kNameSize);
  std::memcpy(m->to, in + M::kOffTo, M::kNameSize);
  std::memcpy(m->subject, in + M::kOffSubject, M::kSubjectSize);
  m->orig = LoadNetAddress(in + M::kOffOrig);
  m->dest = LoadNetAddress(in + M::kOffDest);
  m->date_written = LoadStamp(in + M::kOffDateWritten);
  m->date_arrived = LoadStamp(in + M::kOffDateArrived);
  // Read as signed: bytes C4 FF give -60, not 65476.
  m->utc_offset = GetI16(in + M::kOffUtcOffset);
  m->reply_to = GetU32(in + M::kOffReplyTo);
  // The last slot, i = 8, starts at 178 + 32 = 210 and ends just before the unique id at 214.
  for (size_t i = 0; i < M::kReplyCount; ++i) m->replies[i] = GetU32(in + M::kOffReplies + 4 * i);
  m->unique_id = GetU32(in + M::kOffUniqueId);
  // Kept separately from date_written; changing one leaves the other as it was.
  std::memcpy(m->date_text, in + M::kOffDateText, M::kDateTextSize);
}

// The fields cover all 238 bytes without a gap. RewriteLocked relies on this: it passes an
// uninitialized buffer and writes the whole of it to disk.
void StoreSquishMessageHeader(const SquishMessageHeader& m, uint8_t* out) {
  using M = SquishMessageHeader;
  PutU32(out + M::kOffAttribute, m.attribute);
  std::memcpy(out + M::kOffFrom, m.from, M::kNameSize);
  std::memcpy(out + M::kOffTo, m.to, M::kNameSize);
  std::memcpy(out + M::kOffSubject, m.subject, M::kSubjectSize);
  StoreNetAddress(m.orig, out + M::kOffOrig);
  StoreNetAddress(m.dest, out + M::kOffDest);
  StoreStamp(m.date_written, out + M::kOffDateWritten);
  StoreStamp(m.date_arrived, out + M::kOffDateArrived);
  PutI16(out + M::kOffUtcOffset, m.utc_offset);
  PutU32(out + M::kOffReplyTo, m.reply_to);
  for (size_t i = 0; i < M::kReplyCount; ++i) PutU32(out + M::kOffReplies + 4 * i, m.replies[i]);
  PutU32(out + M::kOffUniqueId, m.unique_id);
  std::memcpy(out + M::kOffDateText, m.date_text, M::kDateTextSize);
}

void LoadSquishIndexRecord(const uint8_t* in, SquishIndexRecord* r) {
  using R = SquishIndexRecord;
  r->frame = GetU32(in + R::kOffFrame);
  r->unique_id = GetU32(in + R::kOffUniqueId);
  r->hash = GetU32(in + R::kOffHash);
}

void StoreSquishIndexRecord(const SquishIndexRecord& r, uint8_t* out) {
  using R = SquishIndexRecord;
  // The frame offset and unique id together identify a message; RewriteLocked compares both before
  // it overwrites a header.
  PutU32(out + R::kOffFrame, r.frame);
  PutU32(out + R::kOffUniqueId, r.unique_id);
  PutU32(out + R::kOffHash, r.hash);
}

}  // namespace msgbase
