// Ezycom board 1 and the root files, of any content.
#include "tests/fuzz/area_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kivo_fuzz::AreaLayout layout{
      "E0001%DIR%/",
      {"AREA1/MSGH001.BBS", "AREA1/MSGT001.BBS", "MSGFAST.BBS", "MSGEXPRT.BBS", "MSGCOUNT.BBS"}};
  kivo_fuzz::WalkArea(layout, data, size);
  return 0;
}
