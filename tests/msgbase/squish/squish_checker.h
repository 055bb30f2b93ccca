// The tests use the format's checker of the product (msgbase/squish/squish_checker.h)
// under their own namespace.
#pragma once
#include "msgbase/squish/squish_checker.h"

namespace squish_test {
using namespace msgbase::squish_check;
}  // namespace squish_test
