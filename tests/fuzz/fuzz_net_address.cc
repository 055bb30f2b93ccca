// Address texts of any bytes, with any default; formatting what was parsed and
// parsing it again gives the same address.
#include <cstdlib>
#include <string>

#include "msgbase/net_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  msgbase::NetAddress def{2, 100, 1, 5};
  msgbase::NetAddress out;
  bool ok = msgbase::ParseNetAddress(text, def, &out);
  (void)ok;
  msgbase::NetAddress again;
  if (!msgbase::ParseNetAddress(msgbase::FormatNetAddress(out), def, &again)) std::abort();
  if (!(again == out)) std::abort();
  (void)msgbase::FormatNetAddress3D(out);
  return 0;
}
