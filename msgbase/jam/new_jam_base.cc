/*
 * Gives null, not an exception, when the object's allocation fails or constructed_ok() is false.
 */
#include "msgbase/jam/new_jam_base.h"

#include <new>

#include "msgbase/jam/jam_base.h"

namespace msgbase {

std::unique_ptr<MsgBase> NewJamBase() {
  std::unique_ptr<JamBase> base(new (std::nothrow) JamBase());
  if (!base || !base->constructed_ok()) return nullptr;
  return base;
}

}  // namespace msgbase
