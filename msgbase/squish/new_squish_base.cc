/*
 * Allocates a Squish area object and passes its ownership to the caller.
 */
#include "msgbase/squish/new_squish_base.h"

#include <new>

#include "msgbase/squish/squish_base.h"

namespace msgbase {

std::unique_ptr<MsgBase> NewSquishBase() {
  std::unique_ptr<SquishBase> base(new (std::nothrow) SquishBase());
  // The object may exist without its text and free-list buffers; returning nullptr then destroys
  // it.
  if (!base || !base->constructed_ok()) return nullptr;
  return base;
}

}  // namespace msgbase
