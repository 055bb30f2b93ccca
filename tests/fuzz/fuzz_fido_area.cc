// A *.msg directory whose message files hold anything.
#include "tests/fuzz/area_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kivo_fuzz::AreaLayout layout{
      "F%DIR%/", {"2.msg", "3.MSG", "7.msg", "31999.msg", "lastread"}};
  kivo_fuzz::WalkArea(layout, data, size);
  return 0;
}
