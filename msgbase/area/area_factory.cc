/*
 * Picks the message base class by the first letter of an area identifier, and opens, closes and
 * destroys the object through the caller's reference. Opening records its outcome in one status
 * shared by all areas.
 */
#include "msgbase/area/area_factory.h"

#include "msgbase/ezycom/new_ezycom_base.h"
#include "msgbase/fido/new_fido_base.h"
#include "msgbase/hudson/new_hudson_base.h"
#include "msgbase/jam/new_jam_base.h"
#include "msgbase/squish/new_squish_base.h"

namespace msgbase {

namespace {
// Each OpenMessageArea overwrites this, so a caller must read it before opening another area;
// MakeMessageBase and closing leave it alone.
Status g_last_open_status;
}  // namespace

const Status& LastOpenStatus() { return g_last_open_status; }

bool MakeMessageBase(std::string_view area_id, MsgBaseRef& ref) {
  ref.reset();
  if (area_id.empty()) return false;
  switch (area_id[0]) {
    case 'H': case 'h': ref = NewHudsonBase(); break;
    case 'S': case 's': ref = NewSquishBase(); break;
    case 'F': case 'f': ref = NewFidoMsgBase(); break;
    case 'E': case 'e': ref = NewEzycomBase(); break;
    case 'J': case 'j': ref = NewJamBase(); break;
    default: return false;
  }
  if (!ref) return false;
  std::string_view rest = area_id.substr(1);
  // The letter takes one of the 128 characters, so at most 127 remain for the location.
  if (rest.size() > kMaxAreaId - 1) rest = rest.substr(0, kMaxAreaId - 1);
  ref->SetAreaPath(rest);
  return true;
}

bool OpenMessageArea(std::string_view area_id, MsgBaseRef& ref) {
  g_last_open_status = Status();
  if (!MakeMessageBase(area_id, ref)) {
    const bool known = !area_id.empty() && std::string_view("HhSsFfEeJj").find(area_id[0]) !=
                                               std::string_view::npos;
    g_last_open_status = Status(known ? kErrNoAreaObject : kErrUnknownAreaKind,
                                CodeTable::kShared, std::string(area_id));
    return false;
  }
  if (ref->OpenArea() != 0) {
    // The status is taken over before the object that reports it is destroyed.
    g_last_open_status = ref->LastStatus();
    DisposeMessageBase(ref);
    return false;
  }
  return true;
}

bool CloseMessageArea(MsgBaseRef& ref) {
  if (!ref) return false;
  bool ok = ref->CloseArea() == 0;
  // The object goes even when closing failed, so a second attempt is not possible.
  DisposeMessageBase(ref);
  return ok;
}

void DisposeMessageBase(MsgBaseRef& ref) { ref.reset(); }

}  // namespace msgbase
