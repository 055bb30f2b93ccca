// The tests use the format's checker of the product (msgbase/jam/jam_checker.h)
// under their own namespace.
#pragma once
#include "msgbase/jam/jam_checker.h"

namespace jam_test {
using namespace msgbase::jam_check;
}  // namespace jam_test
