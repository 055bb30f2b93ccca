// The cost of posting one message into a JAM area that already holds 0,
// 10,000 or 100,000 messages: wall time per post (median and mean of many
// posts, each a full open, build, save and close as kivopost does it) and the
// file operations one post makes; once with a short report and once with a
// 9000-character text that goes through the spill file. Every write of a post
// appends at the ends of the files, so none of these figures should grow with
// the area. Prints a table; asserts nothing.
//
//   bench_jam_post [work-directory]     (default: a fresh directory under /tmp)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/area/area_factory.h"
#include "msgbase/jam/jam_base.h"
#include "platform/file_system.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kLine[] = "A line of a statistics report, as long as most of them are.";

void BuildMessage(msgbase::MsgBase& base, int lines) {
  base.BeginNewMessage();
  base.AppendControlLine("\x01" "MSGID: 2:201/0 12345678");
  for (int i = 0; i < lines; ++i) base.AppendLine(kLine);
  base.SetMailKind(1);
  base.PutFromName("Kivo");
  base.PutToName("All");
  base.PutSubject("Statistics");
  base.PutPrivateFlag(false);
  base.PutDateText("05-17-24");
  base.PutTimeText("10:20:30");
  base.PutLocalFlag(true);
  base.PutEchoFlag(true);
  base.PutOrigAddr({2, 201, 0, 0});
  base.PutDestAddr({2, 201, 0, 0});
}

// An area of n messages, built through the format under one lock.
bool MakeArea(const std::string& path, uint32_t n) {
  msgbase::JamBase base;
  base.SetAreaPath(path);
  if (base.CreateArea(0, 0) != 0 || base.OpenArea() != 0 || !base.LockArea()) return false;
  for (uint32_t i = 0; i < n; ++i) {
    BuildMessage(base, 3 + static_cast<int>(i % 5));
    if (base.SaveMessage() != 0) return false;
  }
  return base.UnlockArea() && base.CloseArea() == 0;
}

bool PostOne(const std::string& area_id, int lines) {
  msgbase::MsgBaseRef ref;
  if (!msgbase::OpenMessageArea(area_id, ref)) return false;
  BuildMessage(*ref, lines);
  bool ok = ref->SaveMessage() == 0;
  return msgbase::CloseMessageArea(ref) && ok;
}

struct Figures {
  double median_us = 0, mean_us = 0;
  double reads = 0, writes = 0, seeks = 0, bytes_written = 0;
  bool ok = true;
};

Figures Measure(const std::string& path, int posts, int lines) {
  Figures f;
  std::vector<double> us;
  platform::ResetCounters();
  for (int i = 0; i < posts; ++i) {
    auto t0 = Clock::now();
    f.ok = PostOne("J" + path, lines) && f.ok;
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  const platform::FsCounters& c = platform::Counters();
  std::sort(us.begin(), us.end());
  f.median_us = us[us.size() / 2];
  double sum = 0;
  for (double u : us) sum += u;
  f.mean_us = sum / static_cast<double>(us.size());
  f.reads = static_cast<double>(c.reads) / posts;
  f.writes = static_cast<double>(c.writes) / posts;
  f.seeks = static_cast<double>(c.seeks) / posts;
  f.bytes_written = static_cast<double>(c.bytes_written) / posts;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  if (argc > 1) {
    dir = argv[1];
  } else {
    char tmpl[] = "/tmp/bench-jam-XXXXXX";
    if (!mkdtemp(tmpl)) {
      std::perror("mkdtemp");
      return 1;
    }
    dir = tmpl;
  }
  std::error_code ec;
  std::filesystem::current_path(dir, ec);  // spill files go to the current directory
  if (ec) {
    std::fprintf(stderr, "cannot enter %s\n", dir.c_str());
    return 1;
  }
  constexpr int kPosts = 200;
  std::printf("JAM: one post (open, build, save, close) into an area of n messages; %d posts each\n",
              kPosts);
  std::printf("%8s %-10s %10s %10s %7s %7s %7s %9s\n", "n", "text", "median us", "mean us", "reads",
              "writes", "seeks", "bytes");
  for (uint32_t n : {0u, 10000u, 100000u}) {
    const std::string path = dir + "/area" + std::to_string(n);
    if (!MakeArea(path, n)) {
      std::fprintf(stderr, "cannot build the area of %u messages in %s\n", n, dir.c_str());
      return 1;
    }
    struct {
      const char* name;
      int lines;
    } texts[] = {{"report", 6}, {"9000 chars", 150}};
    for (const auto& t : texts) {
      Figures f = Measure(path, kPosts, t.lines);
      std::printf("%8u %-10s %10.1f %10.1f %7.1f %7.1f %7.1f %9.0f%s\n", n, t.name, f.median_us,
                  f.mean_us, f.reads, f.writes, f.seeks, f.bytes_written, f.ok ? "" : "  (failures)");
    }
  }
  if (argc <= 1) {
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(dir, ec);
  }
  return 0;
}
