#include "msgbase/hudson/new_hudson_base.h"

namespace msgbase {

// Placeholder until the format is written: no object, so the area does not open.
std::unique_ptr<MsgBase> NewHudsonBase() { return nullptr; }

}  // namespace msgbase
