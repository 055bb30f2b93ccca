#include "msgbase/fido/new_fido_base.h"

namespace msgbase {

// Placeholder until the format is written: no object, so the area does not open.
std::unique_ptr<MsgBase> NewFidoMsgBase() { return nullptr; }

}  // namespace msgbase
