// The cost of one post into an area that already holds 0, 10,000 and the
// format's large size of messages (Hudson 60,000; Fido 30,000; JAM, Squish and
// Ezycom 100,000), as a ratio to the empty area, and what one post asks of the
// file system (calls and bytes written, counted inside the platform layer)
// against the least the format's save must write. Each post is the posting
// tool's own step for one text file (PostTextFile: open the area, read the
// text, build the header, save, close), so nothing but the process start is
// left out. For Fido, the scan of the message numbers is set beside a plain
// listing of the same directory's names.
//
// Prints Markdown tables; asserts nothing.
//
//   bench_post_scale [-f HJSFE] [-p posts] [-s] [work-directory]
//     -f  the formats, by AreaId letter (default all five)
//     -p  posts timed per area (default 200; Fido's large area gets a quarter)
//     -s  small run: sizes 0, 1,000 and 5,000 (for trying the benchmark out)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/bench_areas.h"
#include "bench/support/report_text.h"
#include "msgbase/fido/fido_number_map.h"
#include "platform/file_system.h"
#include "post/post_settings.h"
#include "post/post_text_file.h"

namespace {

using Clock = std::chrono::steady_clock;
using kivo_bench::BenchFormat;

constexpr size_t kTextBytes = 1024;

double Micros(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The least bytes one post must write in the format, for a message text of
// text_length characters (CR-ended lines), posted as kivopost posts it in the
// benchmark: echomail with the echo flag, sender "Kivo", recipient "All",
// subject "Statistics", no addresses.
uint64_t LeastBytes(char letter, uint64_t text_length, bool first_in_area) {
  switch (letter) {
    case 'H': {
      const uint64_t blocks = (text_length + 254) / 255;
      // header, recipient record, index record, text blocks, counters, echomail.bbs entry
      return 187 + 36 + 3 + 256 * blocks + 406 + 2;
    }
    case 'J':
      // text, index record, header with three subfields (All, Kivo, Statistics), header-info block
      return text_length + 8 + 76 + (8 + 3) + (8 + 4) + (8 + 10) + 1024;
    case 'S':
      // frame header, message header, text and its zero, the old last frame's
      // header (its link), the base header, one index record
      return 28 + 238 + text_length + 1 + (first_in_area ? 0 : 28) + 256 + 12;
    case 'F':
      return 190 + text_length + 1;  // header, text, its NUL
    case 'E':
      // text and its NUL, header record, fast-index record, export flag, count word
      return text_length + 1 + 186 + 8 + 1 + 2;
    default: return 0;
  }
}

struct PostFigures {
  double median_us = 0;
  double calls = 0;  // platform calls per post
  platform::FsCounters total;
  int posts = 0;
  bool ok = true;
};

uint64_t Calls(const platform::FsCounters& c) {
  return c.stats + c.directory_scans + c.opens + c.reads + c.writes + c.seeks + c.locks;
}

PostFigures TimePosts(const std::string& area_id, const std::string& text_file, int posts) {
  post::PostSettings settings;
  settings.area = area_id;
  settings.mail_kind = 1;
  settings.echo_flag = true;
  PostFigures f;
  bool saved = true;
  auto out = [&saved](std::string_view line) {
    if (line != post::kSaved) saved = false;
  };
  // Two posts to warm the caches; not counted.
  for (int i = 0; i < 2; ++i) post::PostTextFile(text_file, settings, out);
  std::vector<double> times;
  platform::ResetCounters();
  for (int i = 0; i < posts; ++i) {
    const auto t0 = Clock::now();
    post::PostTextFile(text_file, settings, out);
    times.push_back(Micros(t0, Clock::now()));
  }
  f.total = platform::Counters();
  f.median_us = Median(times);
  f.posts = posts;
  f.calls = double(Calls(f.total)) / posts;
  f.ok = saved;
  return f;
}

// Fido: the number scan, a plain listing of the same names (readdir, nothing
// else) and a listing with a stat per entry (what a directory search does),
// median of runs.
struct ListingFigures {
  double scan_us = 0;
  double names_us = 0;
  double stat_us = 0;
};

ListingFigures TimeListing(const std::string& dir, int runs) {
  ListingFigures l;
  std::vector<double> scans, names, stats;
  msgbase::FidoNumberMap map;
  std::vector<std::string> seen;
  std::vector<platform::DirEntry> entries;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    map.Scan(dir);
    auto t1 = Clock::now();
    platform::ListNames(dir, &seen);
    auto t2 = Clock::now();
    platform::FindFiles(dir, "*.*", 0, &entries);
    auto t3 = Clock::now();
    scans.push_back(Micros(t0, t1));
    names.push_back(Micros(t1, t2));
    stats.push_back(Micros(t2, t3));
  }
  l.scan_us = Median(scans);
  l.names_us = Median(names);
  l.stat_us = Median(stats);
  return l;
}

void RemoveTree(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace

int main(int argc, char** argv) {
  std::string letters = "HJSFE";
  int posts = 200;
  bool small = false;
  std::string work;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-f" && i + 1 < argc) {
      letters = argv[++i];
    } else if (a == "-p" && i + 1 < argc) {
      posts = std::max(5, std::atoi(argv[++i]));
    } else if (a == "-s") {
      small = true;
    } else if (!a.empty() && a[0] != '-') {
      work = a;
    } else {
      std::fprintf(stderr, "usage: bench_post_scale [-f HJSFE] [-p posts] [-s] [work-directory]\n");
      return 2;
    }
  }
  if (work.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    work = std::string(tmp ? tmp : "/tmp") + "/kivo-bench-scale." + std::to_string(std::time(nullptr));
  }
  if (!platform::DirectoryExists(work) && !platform::MakeDirectory(work).ok()) {
    std::fprintf(stderr, "cannot make %s\n", work.c_str());
    return 1;
  }
  const std::string file_text = kivo_bench::ReportText(kTextBytes, 1);
  const std::string text = kivo_bench::AsMessageText(file_text);
  // Hudson numbers its text blocks in 16 bits: msgtxt.bbs holds at most 65,280
  // blocks, so a base of 60,000 messages has about one block (255 characters)
  // per message. Its areas are filled with such messages; the posts are 1 KB.
  const std::string short_text = kivo_bench::AsMessageText(kivo_bench::ReportText(200, 1));
  const std::string text_file = work + "/report.txt";
  if (!kivo_bench::WriteWholeFile(text_file, file_text)) {
    std::fprintf(stderr, "cannot write %s\n", text_file.c_str());
    return 1;
  }

  std::printf("### One post into a grown area\n\n");
  std::printf("Each post: the posting tool's step for one 1 KB text file (open the area, read "
              "the text, save, close), echomail with the echo flag; median of %d posts per area. "
              "Calls: platform file-system calls per post (stat, directory read, open, read, "
              "write, seek, lock). Hudson's areas hold messages of one text block each (its "
              "text file has room for 65,280 blocks in all).\n\n",
              posts);
  std::printf("| Format | Messages | Build s | us per post | Ratio to empty | Target | Calls per post "
              "| stat / dir / open / read / write / seek / lock | Bytes written per post | Least bytes |\n");
  std::printf("|---|---:|---:|---:|---:|---|---:|---|---:|---:|\n");
  struct FidoRow {
    uint32_t n;
    uint32_t names;  // in the directory when it was listed
    double post_us;
    ListingFigures listing;
  };
  std::vector<FidoRow> fido_rows;
  int status = 0;
  for (char letter : letters) {
    const BenchFormat* format = kivo_bench::FindBenchFormat(letter);
    if (!format) continue;
    const std::vector<uint32_t> sizes =
        small ? std::vector<uint32_t>{0, 1000, 5000} : std::vector<uint32_t>{0, 10000, format->large};
    double empty_us = 0;
    for (uint32_t n : sizes) {
      const std::string dir = work + "/" + format->name + std::to_string(n);
      const auto b0 = Clock::now();
      if (!kivo_bench::PrepareArea(format->letter, dir) ||
          !kivo_bench::FillArea(format->letter, dir, n, format->letter == 'H' ? short_text : text)) {
        std::fprintf(stderr, "%s: cannot build an area of %u messages in %s\n", format->name, n,
                     dir.c_str());
        status = 1;
        break;
      }
      const double build_s = Micros(b0, Clock::now()) / 1e6;
      const long held = kivo_bench::CountAreaMessages(format->letter, dir);
      if (held != static_cast<long>(n)) {
        std::fprintf(stderr, "%s: the area built holds %ld messages, not %u\n", format->name, held, n);
        status = 1;
      }
      const bool large = n == sizes.back();
      const int p = (format->letter == 'F' && large) ? std::max(5, posts / 4) : posts;
      const std::string area_id = kivo_bench::BenchAreaId(format->letter, dir);
      PostFigures f = TimePosts(area_id, text_file, p);
      if (!f.ok) {
        std::fprintf(stderr, "%s: a post into the area of %u messages was not saved\n", format->name, n);
        status = 1;
      }
      if (n == 0) empty_us = f.median_us;
      const double ratio = empty_us > 0 ? f.median_us / empty_us : 0;
      const char* target = format->letter == 'F' ? "see the scan" : (ratio <= 1.3 ? "1.3: met" : "1.3: MISSED");
      if (n == 0) target = "";
      auto per = [&f](uint64_t v) { return double(v) / f.posts; };
      char breakdown[96];
      std::snprintf(breakdown, sizeof breakdown, "%.1f / %.1f / %.1f / %.1f / %.1f / %.1f / %.1f",
                    per(f.total.stats), per(f.total.directory_scans), per(f.total.opens),
                    per(f.total.reads), per(f.total.writes), per(f.total.seeks), per(f.total.locks));
      std::printf("| %s | %u | %.1f | %.1f | %.2f | %s | %.1f | %s | %.0f | %llu |\n", format->name, n,
                  build_s, f.median_us, ratio, target, f.calls, breakdown, per(f.total.bytes_written),
                  static_cast<unsigned long long>(LeastBytes(format->letter, text.size(), false)));
      std::fflush(stdout);
      if (format->letter == 'F') {
        fido_rows.push_back({n, n + 2 + static_cast<uint32_t>(p), f.median_us, TimeListing(dir, large ? 21 : 51)});
      }
      RemoveTree(dir);
    }
  }
  if (!fido_rows.empty()) {
    std::printf("\n### Fido: the number scan against a listing of the same directory\n\n");
    std::printf("Scan: the message numbers from the directory's names, no file opened or stat'ed. "
                "Listing: the same names read plainly (readdir), and with a stat per entry (a "
                "directory search). Growth: what a post costs more than in the empty directory. "
                "Median of 21-51 runs.\n\n");
    std::printf("| Messages | us per post | Growth us | Scan us | Listing us | Listing with stat us "
                "| Scan / listing | Growth / listing | Target 2.0 | Scan ns per name |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|\n");
    const double empty_post = fido_rows.front().post_us;
    for (const FidoRow& r : fido_rows) {
      const double growth = r.post_us - empty_post;
      const double scan_ratio = r.listing.names_us > 0 ? r.listing.scan_us / r.listing.names_us : 0;
      const double growth_ratio = r.listing.names_us > 0 ? growth / r.listing.names_us : 0;
      std::printf("| %u | %.1f | %.1f | %.1f | %.1f | %.1f | %.2f | %.2f | %s | %.0f |\n", r.n, r.post_us,
                  growth, r.listing.scan_us, r.listing.names_us, r.listing.stat_us, scan_ratio,
                  growth_ratio, r.n == 0 ? "" : (scan_ratio <= 2.0 && growth_ratio <= 2.0 ? "met" : "MISSED"),
                  r.listing.scan_us * 1000 / r.names);
    }
  }
  RemoveTree(work);
  return status;
}
