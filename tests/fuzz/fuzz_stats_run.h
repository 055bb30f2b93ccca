// Shared by the fuzz_stats_* targets: a kivo working directory made fresh for
// one input (kivo.cfg, the activity log, fd/lastcall.fd and a report template),
// kivo run in it in this process with its screen going to /dev/null, and the
// directory removed again. The clock is fixed, chosen by the input among a
// Friday, a Monday and the first of a month, so that an input always does the
// same thing and the weekly and monthly resets are reached.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "stats/config_record.h"
#include "stats/console.h"
#include "stats/kivo_run.h"
#include "stats/last_call_record.h"
#include "stats/macro_table.h"

namespace kivo_fuzz {

inline constexpr std::string_view kStatsSeparator = "KIVO|";

// Every macro once, and text around them.
inline std::string AllMacrosTemplate() {
  std::string ctl = "; a comment line\r\n";
  for (const char* name : stats::kMacroNames) ctl += std::string("Value ") + name + " and " + name + "\r\n";
  return ctl;
}

inline void SetStatsClock(uint8_t choice) {
  static const platform::LocalDateTime days[] = {
      platform::MakeDateTime(2026, 12, 18, 9, 5, 30),  // a Friday
      platform::MakeDateTime(2026, 12, 21, 0, 1, 2),   // a Monday
      platform::MakeDateTime(2027, 2, 1, 23, 59, 59),  // the first of a month, a Monday
      platform::MakeDateTime(2027, 5, 1, 12, 0, 0),    // the first of a month, a Saturday
  };
  platform::LocalDateTime t = days[choice % 4];
  platform::SetClockForTesting([t] { return t; });
  platform::SetSleepForTesting([](unsigned) {});
}

// The record of a working kivo directory: the mailer's directory "fd", the
// log, template and report names a new kivo.cfg has.
inline stats::ConfigRecord WorkingRecord() {
  stats::ConfigRecord r = stats::ConfigRecord::Defaults();
  r.SetText(stats::kFdSystemDir, "fd");
  r.SetText(stats::kSystemName, "Fuzz BBS");
  r.SetText(stats::kSysopName, "Sam Sysop");
  r.SetText(stats::kLocation, "Lund");
  return r;
}

// The names kivo opens for writing or reading in its directory, set to the
// working ones: whatever else the input holds, kivo then never writes outside
// the directory made for it.
inline void KeepPathsInside(stats::ConfigRecord& r) {
  const stats::ConfigRecord w = WorkingRecord();
  for (stats::TextField f : {stats::kFdSystemDir, stats::kLogFileName, stats::kDailyCtlFile, stats::kDailyOutFile,
                             stats::kWeeklyCtlFile, stats::kMonthlyCtlFile, stats::kWeeklyOutFile,
                             stats::kMonthlyOutFile, stats::kPostCommandLine, stats::kExtendedInfo,
                             stats::kFileToPost}) {
    std::copy_n(w.bytes() + f.offset, f.capacity + 1, r.mutable_bytes() + f.offset);
  }
}

class KivoDir {
 public:
  KivoDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kivo-fuzz-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) std::abort();
    dir_ = buf.data();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    std::filesystem::create_directory("fd");
    Write("kivo.log", "");
  }
  ~KivoDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  KivoDir(const KivoDir&) = delete;
  KivoDir& operator=(const KivoDir&) = delete;

  void Write(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void WriteRecord(const stats::ConfigRecord& r) {
    Write(stats::kConfigFileName,
          std::string_view(reinterpret_cast<const char*>(r.bytes()), stats::kConfigRecordSize));
  }
  void WriteLastCall(const stats::LastCallRecord& call) {
    std::string bytes(stats::kLastCallRecordSize, '\0');
    call.Encode(reinterpret_cast<uint8_t*>(bytes.data()));
    Write("fd/lastcall.fd", bytes);
  }
  int Run(const std::vector<std::string>& args) {
    static const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    stats::Console console(null_fd, null_fd);
    return stats::RunKivo(args, console);
  }

 private:
  std::string dir_;
  std::filesystem::path old_;
};

}  // namespace kivo_fuzz
