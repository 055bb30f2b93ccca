// Hudson base files of any content: board 1 opened, read and posted into.
#include "tests/fuzz/area_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kivo_fuzz::AreaLayout layout{
      "H001%DIR%/",
      {"msginfo.bbs", "msgidx.bbs", "msghdr.bbs", "msgtxt.bbs", "msgtoidx.bbs", "lastread.bbs"}};
  kivo_fuzz::WalkArea(layout, data, size);
  return 0;
}
