/*
 * Builds a FidoMsgBase and returns nullptr when its allocation or its own construction check
 * fails.
 */
#include "msgbase/fido/new_fido_base.h"

#include <new>

#include "msgbase/fido/fido_msg_base.h"

namespace msgbase {

std::unique_ptr<MsgBase> NewFidoMsgBase() {
  std::unique_ptr<FidoMsgBase> base(new (std::nothrow) FidoMsgBase());
  if (!base || !base->constructed_ok()) return nullptr;
  return base;
}

}  // namespace msgbase
