// The tests use the format's checker of the product (msgbase/hudson/hudson_checker.h)
// under their own namespace.
#pragma once
#include "msgbase/hudson/hudson_checker.h"

namespace kivo_test {
using namespace msgbase::hudson_check;
}  // namespace kivo_test
