// The tests use the format's checker of the product (msgbase/ezycom/ezycom_checker.h)
// under their own namespace.
#pragma once
#include "msgbase/ezycom/ezycom_checker.h"

namespace ezycom_test {
using namespace msgbase::ezycom_check;
}  // namespace ezycom_test
