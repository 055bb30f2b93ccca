// kivo.cfg of any content (kivocfg or another program may have left anything in
// it): every field read, the posting command line built from its posting
// fields, and kivo's update, report, list and resets run on it. The names kivo
// opens (the mailer's directory, log, templates, reports) are set to working
// ones before kivo runs, so that it never writes outside the directory made
// for the input; the pure field reads see them as they came.
#include "stats/fd_directory.h"
#include "stats/post_command_line.h"
#include "tests/fuzz/fuzz_stats_run.h"

namespace {

constexpr stats::TextField kFields[] = {
    stats::kFdSystemDir,  stats::kLogFileName,   stats::kDailyCtlFile,  stats::kWeeklyCtlFile,
    stats::kMonthlyCtlFile, stats::kDailyOutFile, stats::kWeeklyOutFile, stats::kMonthlyOutFile,
    stats::kSoundOnError, stats::kBbsSystem,     stats::kLanguage,      stats::kColorName,
    stats::kSystemName,   stats::kSysopName,     stats::kLocation,      stats::kExtendedInfo,
    stats::kEnabled,      stats::kFromName,      stats::kToName,        stats::kSubject,
    stats::kFileToPost,   stats::kBaseType,      stats::kMessageType,   stats::kPrivateFlag,
    stats::kEchoFlag,     stats::kDeleteFlag,    stats::kOrigAddress,   stats::kPostCommandLine,
    stats::kDestAddress};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  stats::ConfigRecord r;
  std::copy_n(data, std::min(size, stats::kConfigRecordSize), r.mutable_bytes());
  size_t total = 0;
  for (stats::TextField f : kFields) {
    std::string t = r.Text(f);
    if (t.size() > f.capacity) std::abort();
    total += t.size();
  }
  for (size_t k = 0; k < stats::kCounterTextCount; ++k) total += r.CounterTextAt(k).size();
  (void)r.colorNumber();
  (void)r.lastUpdateDay();
  (void)r.weekCounters();
  (void)r.monthCounters();
  (void)stats::FdDirectory(r.Text(stats::kFdSystemDir));
  stats::ConfigRecord posting = r;
  stats::UpdatePostCommandLine(posting);
  (void)stats::BuildPostCommandLine(stats::PostingFieldsOf(r));
  (void)total;

  kivo_fuzz::SetStatsClock(size > 0 ? data[size - 1] : 0);
  kivo_fuzz::KivoDir dir;
  stats::ConfigRecord safe = r;
  kivo_fuzz::KeepPathsInside(safe);
  if (size >= stats::kConfigRecordSize) {
    dir.WriteRecord(safe);
  } else {
    // A short kivo.cfg as it came.
    dir.Write(stats::kConfigFileName, std::string_view(reinterpret_cast<const char*>(data), size));
  }
  stats::LastCallRecord call;
  call.yesterday.calls = {1, 2, 3, 4, 5, 6, 7, 8};
  call.yesterday.bytesIn = 123456;
  dir.WriteLastCall(call);
  dir.Write("kivo.ctl", kivo_fuzz::AllMacrosTemplate());
  dir.Run({"/UPDATE"});
  dir.Run({});
  dir.Run({"/LIST"});
  dir.Run({"/RESET", "M"});
  dir.Run({"/RESET", "W"});
  return 0;
}
