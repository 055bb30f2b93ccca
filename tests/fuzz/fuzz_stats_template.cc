// Report templates of any content, with the values of any call data and any
// names in them: every template line is read and expanded, and no expanded line
// may be longer than 255 characters. Then kivo itself writes the report from
// that template.
//
// Input: 224 bytes of lastcall.fd, one byte choosing the day, then the sysop,
// system and location names and the language, each ended by a zero byte, then
// "KIVO|" and the template.
#include <cstring>

#include "stats/macro_table.h"
#include "stats/template_reader.h"
#include "tests/fuzz/fuzz_stats_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  uint8_t record[stats::kLastCallRecordSize] = {};
  std::memcpy(record, data, std::min(size, sizeof record));
  all.remove_prefix(std::min(size, sizeof record));
  const uint8_t day = all.empty() ? 0 : static_cast<uint8_t>(all[0]);
  if (!all.empty()) all.remove_prefix(1);
  std::string_view names = all, ctl;
  if (size_t at = all.find(kivo_fuzz::kStatsSeparator); at != std::string_view::npos) {
    names = all.substr(0, at);
    ctl = all.substr(at + kivo_fuzz::kStatsSeparator.size());
  }
  std::string name[4];
  for (int i = 0; i < 4 && !names.empty(); ++i) {
    size_t end = names.find('\0');
    name[i] = std::string(names.substr(0, end));
    names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
  }
  kivo_fuzz::SetStatsClock(day);

  stats::MacroSources sources;
  sources.call = stats::LastCallRecord::Decode(record);
  sources.now = platform::Now();
  sources.sysopName = name[0];
  sources.systemName = name[1];
  sources.location = name[2];
  sources.language = name[3];
  sources.week = sources.call.today.ToStatCounters();
  sources.month = sources.call.yesterday.ToStatCounters();
  const stats::MacroTable table = stats::BuildMacroTable(sources);

  kivo_fuzz::KivoDir dir;
  dir.Write("kivo.ctl", ctl);
  stats::TemplateReader reader;
  if (reader.Open("kivo.ctl").ok()) {
    std::string line;
    bool got = true;
    for (int n = 0; n < 100000; ++n) {
      if (!reader.ReadLine(&line, &got).ok() || !got) break;
      if (line.size() > stats::kMaxLineLength) std::abort();
      if (stats::IsCommentLine(line)) continue;
      if (stats::ExpandLine(line, table).size() > stats::kMaxLineLength) std::abort();
    }
    reader.Close();
  }

  // The whole report run, with these names in kivo.cfg and this call data.
  stats::ConfigRecord r = kivo_fuzz::WorkingRecord();
  r.SetText(stats::kSysopName, name[0]);
  r.SetText(stats::kSystemName, name[1]);
  r.SetText(stats::kLocation, name[2]);
  r.SetText(stats::kLanguage, name[3]);
  dir.WriteRecord(r);
  dir.Write("fd/lastcall.fd", std::string_view(reinterpret_cast<const char*>(record), sizeof record));
  dir.Run({});
  dir.Run({"/LIST"});
  return 0;
}
