#include "msgbase/squish/new_squish_base.h"

namespace msgbase {

// Placeholder until the format is written: no object, so the area does not open.
std::unique_ptr<MsgBase> NewSquishBase() { return nullptr; }

}  // namespace msgbase
