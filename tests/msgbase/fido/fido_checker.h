// The tests use the format's checker of the product (msgbase/fido/fido_checker.h)
// under their own namespace.
#pragma once
#include "msgbase/fido/fido_checker.h"

namespace fido_test {
using namespace msgbase::fido_check;
}  // namespace fido_test
