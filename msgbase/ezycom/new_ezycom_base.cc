/*
 * Creates an EzycomBase behind the MsgBase interface, returning null when allocation or
 * construction fails.
 */
#include "msgbase/ezycom/new_ezycom_base.h"

#include <new>

#include "msgbase/ezycom/ezycom_base.h"

namespace msgbase {

std::unique_ptr<MsgBase> NewEzycomBase() {
  std::unique_ptr<EzycomBase> base(new (std::nothrow) EzycomBase());
  if (!base || !base->constructed_ok()) return nullptr;
  return base;
}

}  // namespace msgbase
