// The cost of the directory scan and of posting one message into *.msg
// directories that already hold 0, 1,000 and 30,000 messages: wall time (median
// of many runs) and the file-system calls made. The scan of the message numbers
// reads names only; listing the same directory with the file finder (a stat per
// entry) is shown beside it. Prints a table; asserts nothing.
//
//   bench_fido_post [work-directory]     (default: a fresh directory under /tmp)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "msgbase/area/area_factory.h"
#include "msgbase/fido/fido_header.h"
#include "msgbase/fido/fido_number_map.h"
#include "platform/file_system.h"

namespace {

using Clock = std::chrono::steady_clock;

// Plain stream writes for the setup: creating through the platform looks each
// new name up ignoring case, which reads the growing directory every time.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// An area of n messages numbered 2 .. n + 1, each a header and a short text.
bool MakeArea(const std::string& dir, uint32_t n) {
  if (!platform::MakeDirectory(dir).ok()) return false;
  msgbase::FidoHeader h;
  h.from = "Kivo";
  h.to = "All";
  h.subject = "Statistics";
  h.date_text = "05 Mar 94  17:32:00";
  h.attributes = msgbase::kFidoAttrLocal;
  std::string bytes(msgbase::kFidoHeaderSize, '\0');
  msgbase::EncodeFidoHeader(h, reinterpret_cast<uint8_t*>(bytes.data()));
  bytes += "A line of a statistics report, as long as most of them are.\r";
  bytes += '\0';
  for (uint32_t i = 0; i < n; ++i) {
    if (!WriteFile(dir + std::to_string(i + 2) + ".msg", bytes)) return false;
  }
  return true;
}

bool PostOne(const std::string& dir) {
  msgbase::MsgBaseRef base;
  if (!msgbase::OpenMessageArea("F" + dir, base)) return false;
  base->BeginNewMessage();
  for (int i = 0; i < 20; ++i) base->AppendLine("A line of a statistics report, as long as most of them are.");
  base->SetMailKind(msgbase::kMailNet);
  base->PutFromName("Kivo");
  base->PutToName("Sysop");
  base->PutSubject("Statistics");
  base->PutPrivateFlag(false);
  base->PutDateText("12-22-26");
  base->PutTimeText("10:11:12");
  base->PutLocalFlag(true);
  base->PutEchoFlag(false);
  base->PutOrigAddr(msgbase::NetAddress{2, 200, 300, 7});
  base->PutDestAddr(msgbase::NetAddress{1, 100, 200, 5});
  bool ok = base->SaveMessage() == 0;
  msgbase::CloseMessageArea(base);
  return ok;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Measured {
  double median_ms = 0;
  platform::FsCounters per_run;
};

template <typename F>
Measured Measure(int runs, F&& f) {
  std::vector<double> times;
  platform::ResetCounters();
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    f();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  Measured m;
  m.median_ms = Median(times);
  const platform::FsCounters& c = platform::Counters();
  m.per_run.stats = c.stats / runs;
  m.per_run.directory_scans = c.directory_scans / runs;
  m.per_run.opens = c.opens / runs;
  m.per_run.reads = c.reads / runs;
  m.per_run.writes = c.writes / runs;
  return m;
}

void Row(const char* what, uint32_t n, const Measured& m) {
  std::printf("%-22s %7u %10.3f %7llu %7llu %7llu %7llu %7llu\n", what, n, m.median_ms,
              static_cast<unsigned long long>(m.per_run.directory_scans),
              static_cast<unsigned long long>(m.per_run.stats), static_cast<unsigned long long>(m.per_run.opens),
              static_cast<unsigned long long>(m.per_run.reads), static_cast<unsigned long long>(m.per_run.writes));
}

}  // namespace

int main(int argc, char** argv) {
  std::string work = argc > 1 ? argv[1] : "/tmp/bench_fido_" + std::to_string(::getpid());
  if (!work.empty() && work.back() != '/') work += '/';
  if (!platform::DirectoryExists(work) && !platform::MakeDirectory(work).ok()) {
    std::fprintf(stderr, "cannot make %s\n", work.c_str());
    return 1;
  }
  std::printf("%-22s %7s %10s %7s %7s %7s %7s %7s\n", "operation", "msgs", "median ms", "dirscan", "stats",
              "opens", "reads", "writes");
  for (uint32_t n : {0u, 1000u, 30000u}) {
    const std::string dir = work + "area" + std::to_string(n) + "/";
    if (!MakeArea(dir, n)) {
      std::fprintf(stderr, "cannot make the area %s\n", dir.c_str());
      return 1;
    }
    const int runs = n >= 30000 ? 15 : 50;
    msgbase::FidoNumberMap map;
    Row("scan (names only)", n, Measure(runs, [&] { map.Scan(dir); }));
    std::vector<platform::DirEntry> entries;
    Row("list with stat", n, Measure(runs, [&] { platform::FindFiles(dir, "*.MSG", 0, &entries); }));
    bool ok = true;
    Row("post one message", n, Measure(runs, [&] { ok = PostOne(dir) && ok; }));
    if (!ok) std::fprintf(stderr, "a post failed in %s\n", dir.c_str());
  }
  std::printf("(work directory %s is left for inspection; remove it by hand)\n", work.c_str());
  return 0;
}
