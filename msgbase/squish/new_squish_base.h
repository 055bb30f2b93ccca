// Makes the SquishBase object of this format for the area factory.
#pragma once
#include <memory>

#include "msgbase/msg_base.h"

namespace msgbase {

// A new, unopened object; nullptr when its construction could not get its memory.
std::unique_ptr<MsgBase> NewSquishBase();

}  // namespace msgbase
