// The cost of posting one message into a Squish area that already holds 0,
// 5,000 or 50,000 messages: wall time per post (median and mean of many posts,
// each a full open, build, save and close as kivopost does it) and the file
// operations one post makes; once into an area without a maximum (the files
// grow) and once into an area at its maximum (every post purges the oldest and
// its frame is reused). For comparison, "cut+rewrite": what cutting the index
// file to nothing and writing it whole again costs, as a release that rewrites
// the whole index would pay on every post. Prints a table; asserts nothing.
//
//   bench_squish_post [work-directory]     (default: a fresh directory under /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "msgbase/area/area_factory.h"
#include "msgbase/squish/squish_base.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kLine[] = "A line of a statistics report, as long as most of them are.";

void BuildMessage(msgbase::MsgBase& base, int lines) {
  base.BeginNewMessage();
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
bool MakeArea(const std::string& path, uint32_t n, uint16_t maximum) {
  msgbase::SquishBase base;
  base.SetAreaPath(path);
  if (base.CreateArea(maximum, 0) != 0 || base.OpenArea() != 0 || !base.LockArea()) return false;
  for (uint32_t i = 0; i < n; ++i) {
    BuildMessage(base, 3 + static_cast<int>(i % 5));
    if (base.SaveMessage() != 0) return false;
  }
  base.UnlockArea();
  return base.status() == 0 && base.CloseArea() == 0;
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
  double reads = 0, writes = 0, bytes_written = 0;
  bool ok = true;
};

Figures Measure(const std::string& path, int posts) {
  Figures f;
  std::vector<double> us;
  platform::ResetCounters();
  for (int i = 0; i < posts; ++i) {
    auto t0 = Clock::now();
    f.ok = PostOne("S" + path, 3 + i % 5) && f.ok;
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  const platform::FsCounters& c = platform::Counters();
  f.reads = static_cast<double>(c.reads) / posts;
  f.writes = static_cast<double>(c.writes) / posts;
  f.bytes_written = static_cast<double>(c.bytes_written) / posts;
  std::sort(us.begin(), us.end());
  f.median_us = us[us.size() / 2];
  double sum = 0;
  for (double u : us) sum += u;
  f.mean_us = sum / static_cast<double>(us.size());
  return f;
}

// What writing the whole index (n records) once costs, as a release that
// rewrites it whole would pay on every post.
double WholeIndexRewriteUs(const std::string& path, uint32_t n) {
  std::string bytes(size_t{n} * 12, '\x5a');
  const int rounds = 50;
  {
    platform::File f;
    if (!f.Create(path).ok()) return -1;
  }
  auto t0 = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    platform::File f;
    if (!f.Open(path, platform::kOpenReadWriteDenyNone).ok() || !f.Seek(0).ok() ||
        !f.Truncate(0).ok() || (!bytes.empty() && !f.Write(bytes.data(), bytes.size()).ok())) {
      return -1;
    }
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
  std::string work;
  if (argc > 1) {
    work = argv[1];
  } else {
    char pattern[] = "/tmp/bench_squish_XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    work = pattern;
  }
  const int kPosts = 200;
  std::printf("Squish: one post (open, build, save, close) into an area of N messages, %d posts each\n",
              kPosts);
  std::printf("%-8s %-9s %10s %10s %7s %7s %12s %16s\n", "N", "maximum", "median us", "mean us",
              "reads", "writes", "bytes written", "cut+rewrite us");
  for (uint32_t n : {0u, 5000u, 50000u}) {
    for (bool at_maximum : {false, true}) {
      if (at_maximum && n == 0) continue;
      std::string path = work + "/area" + std::to_string(n) + (at_maximum ? "max" : "");
      uint16_t maximum = at_maximum ? static_cast<uint16_t>(n) : 0;
      if (!MakeArea(path, n, maximum)) {
        std::printf("could not build the area of %u messages in %s\n", n, work.c_str());
        return 1;
      }
      Figures f = Measure(path, kPosts);
      double whole = WholeIndexRewriteUs(work + "/index_copy", n + kPosts);
      std::printf("%-8u %-9s %10.1f %10.1f %7.1f %7.1f %12.0f %16.1f%s\n", n,
                  at_maximum ? "N" : "none", f.median_us, f.mean_us, f.reads, f.writes,
                  f.bytes_written, whole, f.ok ? "" : "  (a post failed)");
    }
  }
  return 0;
}
