#include "msgbase/jam/new_jam_base.h"

namespace msgbase {

// Placeholder until the format is written: no object, so the area does not open.
std::unique_ptr<MsgBase> NewJamBase() { return nullptr; }

}  // namespace msgbase
