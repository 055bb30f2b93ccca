// JAM area files of any content.
#include "tests/fuzz/area_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kivo_fuzz::AreaLayout layout{
      "J%DIR%/area", {"area.jhr", "area.jdt", "area.jdx", "area.jlr"}};
  kivo_fuzz::WalkArea(layout, data, size);
  return 0;
}
