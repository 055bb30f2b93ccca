#include "msgbase/ezycom/new_ezycom_base.h"

namespace msgbase {

// Placeholder until the format is written: no object, so the area does not open.
std::unique_ptr<MsgBase> NewEzycomBase() { return nullptr; }

}  // namespace msgbase
