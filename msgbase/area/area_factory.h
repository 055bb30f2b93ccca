// Turning an area identifier into an open message base and closing it again.
// An AreaId is at most 128 characters: a format letter in either case (H Hudson,
// J JAM, S Squish, F Fido *.MSG, E Ezycom) and the area's location.
#pragma once
#include <memory>
#include <string_view>

#include "msgbase/msg_base.h"

namespace msgbase {

using MsgBaseRef = std::unique_ptr<MsgBase>;

constexpr size_t kMaxAreaId = 128;

// True when the letter is known and the object was made; ref holds it, with its
// SetAreaPath called on characters 2 to 128. On false ref is empty.
bool MakeMessageBase(std::string_view area_id, MsgBaseRef& ref);
// MakeMessageBase, then OpenArea. True when ref holds an open area; on false ref
// is empty (an object whose OpenArea failed is destroyed) and LastOpenStatus
// says why: OpenArea's status, or kErrUnknownAreaKind for a letter of no format.
bool OpenMessageArea(std::string_view area_id, MsgBaseRef& ref);
// The status of the last OpenMessageArea (ok after success).
const Status& LastOpenStatus();

// An area identifier whose first letter names no format, or an object that could
// not get its memory (table kShared).
constexpr uint16_t kErrUnknownAreaKind = 9000;
constexpr uint16_t kErrNoAreaObject = 9001;
// CloseArea, then DisposeMessageBase. True only when CloseArea returned 0; false
// also for an empty ref.
bool CloseMessageArea(MsgBaseRef& ref);
// Destroys the object ref holds, if any, and empties ref.
void DisposeMessageBase(MsgBaseRef& ref);

}  // namespace msgbase
