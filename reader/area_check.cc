#include "reader/area_check.h"

#include "reader/reader_run.h"

namespace reader {

int CheckArea(const std::string& area_id, Format, const TextOut& out) {
  out("Checked " + area_id + ": no checker");
  return kExitDone;
}

}  // namespace reader
