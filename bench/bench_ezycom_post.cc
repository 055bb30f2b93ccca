// The cost of posting one message into an Ezycom board that already holds 0,
// 10,000 or 100,000 messages: wall time per post (median and mean of many posts,
// each a full open, build, save and close as kivopost does it), and the file
// operations one post makes. Prints a table; asserts nothing.
//
//   bench_ezycom_post [work-directory]     (default: a fresh directory under /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "msgbase/area/area_factory.h"
#include "msgbase/ezycom/ezycom_fast_index.h"
#include "msgbase/ezycom/ezycom_header.h"
#include "msgbase/text_date.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace {

using Clock = std::chrono::steady_clock;

// An empty string still gets its file, made with zero length; only the write is skipped. MakeBoard
// relies on this for n = 0, where the header, text and index files hold no records.
bool WriteFile(const std::string& path, const std::string& bytes) {
  platform::File f;
  return f.Create(path).ok() && (bytes.empty() || f.Write(bytes.data(), bytes.size()).ok());
}

// A board of n messages written straight into its files, as a BBS would have left
// it: texts back to back, one header record and one index record each.
bool MakeBoard(const std::string& root, uint32_t n) {
  if (!platform::MakeDirectory(root).ok() || !platform::MakeDirectory(root + "AREA1").ok()) return false;
  const std::string body = "A line of a statistics report, as long as most of them are.\r";
  std::string text, headers, fast;
  // The line is 60 bytes with its CR, so a message takes 5 * 60 + 1 = 301 bytes, and 100,000
  // messages reserve 30,100,000.
  text.reserve(n * (body.size() * 5 + 1));
  headers.reserve(size_t{n} * msgbase::kEzycomHeaderSize);
  for (uint32_t i = 0; i < n; ++i) {
    msgbase::EzycomHeader h;
    // Taken before the text is appended: message i starts at 301 * i.
    h.set_text_start(static_cast<uint32_t>(text.size()));
    for (int line = 0; line < 5; ++line) text += body;
    text += '\0';
    // Computed after the NUL is appended, so the length counts it: 301 for each message.
    h.set_text_length(static_cast<uint32_t>(text.size()) - h.text_start());
    h.set_to_name("All");
    h.set_from_name("Kivo");
    h.set_subject("Statistics");
    h.SetMsgAttr(msgbase::kEzyMsgLocal, true);
    headers.append(reinterpret_cast<const char*>(h.bytes()), msgbase::kEzycomHeaderSize);
    uint8_t record[msgbase::kEzycomFastIndexSize];
    // The CRC must come from the same name the header carries as recipient, so change both
    // together.
    msgbase::EncodeFastIndexRecord({msgbase::EzycomNameCrc("All"), 1, static_cast<uint16_t>(i + 1)}, record);
    fast.append(reinterpret_cast<const char*>(record), sizeof record);
  }
  std::string counts(2048, '\0');
  // The first count word is stored low byte first: 10,000 is 0x2710, giving 0x10 and then 0x27.
  // The rest of the file stays zero.
  counts[0] = static_cast<char>(n & 0xFF);
  counts[1] = static_cast<char>((n >> 8) & 0xFF);
  return WriteFile(root + "AREA1/MSGH001.BBS", headers) && WriteFile(root + "AREA1/MSGT001.BBS", text) &&
         WriteFile(root + "MSGFAST.BBS", fast) && WriteFile(root + "MSGEXPRT.BBS", std::string(1024, '\0')) &&
         WriteFile(root + "MSGCOUNT.BBS", counts);
}

// Runs one complete post, from open to close, so that a timing around it covers the whole cost.
// The input is fixed, which keeps the posts comparable.
bool PostOne(const std::string& area) {
  msgbase::MsgBaseRef base;
  if (!msgbase::OpenMessageArea(area, base)) return false;
  base->BeginNewMessage();
  for (int line = 0; line < 40; ++line) base->AppendLine("Calls in: 12   Calls out: 7   Files in: 3   Files out: 9");
  base->SetMailKind(msgbase::kMailEcho);
  base->PutFromName("Kivo");
  base->PutToName("All");
  base->PutSubject("Statistics");
  base->PutPrivateFlag(false);
  base->PutDateText("03-07-95");
  base->PutTimeText("17:32:45");
  base->PutLocalFlag(true);
  base->PutEchoFlag(true);
  base->PutOrigAddr({2, 201, 3, 0});
  base->PutDestAddr({2, 201, 0, 0});
  // The result is kept in a variable so that the area is closed after a failed save too.
  bool ok = base->SaveMessage() == 0;
  msgbase::CloseMessageArea(base);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string work = argc > 1 ? argv[1] : "";
  if (work.empty() && !platform::UniqueTempName("/tmp", &work).ok()) {
    std::fprintf(stderr, "no work directory\n");
    return 1;
  }
  // A directory that already exists is accepted, so a work directory given on the command line
  // need not be new.
  if (!platform::MakeDirectory(work).ok() && !platform::DirectoryExists(work)) {
    std::fprintf(stderr, "cannot make %s\n", work.c_str());
    return 1;
  }
  const int kPosts = 200;
  std::printf("Ezycom: one post (open, 40 lines, save, close) into a board of N messages\n");
  std::printf("%9s %11s %11s %6s %6s %6s %6s %6s %6s %9s\n", "N", "median us", "mean us", "stats",
              "scans", "opens", "reads", "writes", "locks", "bytes");
  for (uint32_t n : {0u, 10000u, 100000u}) {
    // The trailing slash is required by MakeBoard, and the size in the name keeps the three boards
    // apart.
    const std::string root = work + "/board" + std::to_string(n) + "/";
    if (!MakeBoard(root, n)) {
      std::fprintf(stderr, "cannot make the board of %u\n", n);
      return 1;
    }
    const std::string area = "E0001" + root;
    PostOne(area);  // warm the caches
    // Reset after the warming post, so that the counters cover exactly the one post that follows.
    platform::ResetCounters();
    PostOne(area);
    // Copied before the timed loop, whose posts would otherwise be added to the figures.
    platform::FsCounters one = platform::Counters();
    std::vector<double> us;
    // Two posts have already gone in, so the timed ones find n + 2 to n + 201 messages; the row
    // for 0 is therefore a nearly empty board, not an empty one.
    for (int i = 0; i < kPosts; ++i) {
      auto start = Clock::now();
      if (!PostOne(area)) {
        std::fprintf(stderr, "post failed\n");
        return 1;
      }
      // The clock is read before push_back runs, so growing the vector is not timed.
      us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // The median below needs sorted times; with 200 of them it is element 100, the upper of the
    // two middle values.
    std::sort(us.begin(), us.end());
    double mean = 0;
    for (double v : us) mean += v;
    mean /= us.size();
    std::printf("%9u %11.1f %11.1f %6llu %6llu %6llu %6llu %6llu %6llu %9llu\n", n, us[us.size() / 2], mean,
                static_cast<unsigned long long>(one.stats), static_cast<unsigned long long>(one.directory_scans),
                static_cast<unsigned long long>(one.opens), static_cast<unsigned long long>(one.reads),
                static_cast<unsigned long long>(one.writes), static_cast<unsigned long long>(one.locks),
                static_cast<unsigned long long>(one.bytes_written));
  }
  std::printf("work directory: %s (remove it when done)\n", work.c_str());
  return 0;
}
