/*
 * Returns a new HudsonBase as a MsgBase, or null when allocation fails or constructed_ok() is
 * false.
 */
#include "msgbase/hudson/new_hudson_base.h"

#include <new>

#include "msgbase/hudson/hudson_base.h"

namespace msgbase {

std::unique_ptr<MsgBase> NewHudsonBase() {
  std::unique_ptr<HudsonBase> base(new (std::nothrow) HudsonBase());
  if (!base || !base->constructed_ok()) return nullptr;
  return base;
}

}  // namespace msgbase
