// lastcall.fd of any content and length (the mailer writes it; a crash of the
// mailer, or another version, may leave anything): the record decoded, and
// kivo's update, report and list run on it with a report template that holds
// every macro.
#include <cstring>

#include "tests/fuzz/fuzz_stats_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t record[stats::kLastCallRecordSize] = {};
  std::memcpy(record, data, std::min(size, sizeof record));
  const stats::LastCallRecord call = stats::LastCallRecord::Decode(record);
  if (call.inbound.name.size() > 30 || call.outbound.location.size() > 40) std::abort();
  (void)call.today.ToStatCounters();
  (void)call.yesterday.ToStatCounters();

  kivo_fuzz::SetStatsClock(size > sizeof record ? data[sizeof record] : 0);
  kivo_fuzz::KivoDir dir;
  dir.WriteRecord(kivo_fuzz::WorkingRecord());
  dir.Write("fd/lastcall.fd", std::string_view(reinterpret_cast<const char*>(data), size));
  dir.Write("kivo.ctl", kivo_fuzz::AllMacrosTemplate());
  dir.Run({"/UPDATE"});
  dir.Run({});
  dir.Run({"/LIST"});
  return 0;
}
