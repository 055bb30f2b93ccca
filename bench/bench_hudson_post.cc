// The cost of posting one message into a Hudson base that already holds 0,
// 10,000 or 60,000 messages. Each post goes the way kivopost goes for one file:
// make the object, open the area (the size check included), build a message of
// 20 lines, save it under the lock, close and destroy. The base is written
// directly, record by record, so that building it costs next to nothing.
//
// Besides the time, the table shows what one post asks of the file system
// (stats, reads, writes, bytes written): none of it may grow with the base.
//
// Usage: bench_hudson_post [posts per size] [directory for the bases]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/area/area_factory.h"
#include "msgbase/hudson/hudson_records.h"
#include "msgbase/shared_file.h"
#include "msgbase/text_date.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace {

using namespace msgbase::hudson;

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  platform::File f;
  if (!f.Create(path).ok()) return false;
  return f.Write(bytes.data(), bytes.size()).ok() && f.Close().ok();
}

// A base of n one-block messages on board 1.
bool BuildBase(const std::string& dir, uint32_t n) {
  if (!msgbase::MakePath(dir)) return false;
  std::vector<uint8_t> headers(size_t{n} * kHeaderSize), text(size_t{n} * kBlockSize),
      index(size_t{n} * kIndexSize), to_index(size_t{n} * kToIndexSize);
  InfoRecord info;
  info.low_number = 1;
  for (uint32_t i = 0; i < n; ++i) {
    HeaderRecord h;
    h.number = static_cast<uint16_t>(i + 1);
    h.first_block = static_cast<uint16_t>(i);
    h.block_count = 1;
    h.board = 1;
    h.attributes = kAttrLocal;
    msgbase::PutPascalText(h.to_name.data(), kNameCapacity, "All");
    msgbase::PutPascalText(h.from_name.data(), kNameCapacity, "Kivo");
    msgbase::PutPascalText(h.subject.data(), kSubjectCapacity, "Statistics");
    EncodeHeader(h, &headers[size_t{i} * kHeaderSize]);
    std::copy(h.to_name.begin(), h.to_name.end(), &to_index[size_t{i} * kToIndexSize]);
    EncodeIndex(IndexRecord{h.number, 1}, &index[size_t{i} * kIndexSize]);
    uint8_t* block = &text[size_t{i} * kBlockSize];
    block[0] = 5;
    std::copy_n("text\r", 5, block + 1);
  }
  info.high_number = static_cast<uint16_t>(n);
  info.total = static_cast<uint16_t>(n);
  info.board_count[0] = static_cast<uint16_t>(n);
  std::vector<uint8_t> info_bytes(kInfoSize);
  EncodeInfo(info, info_bytes.data());
  return WriteWhole(dir + "/msginfo.bbs", info_bytes) && WriteWhole(dir + "/msghdr.bbs", headers) &&
         WriteWhole(dir + "/msgtxt.bbs", text) && WriteWhole(dir + "/msgidx.bbs", index) &&
         WriteWhole(dir + "/msgtoidx.bbs", to_index);
}

bool PostOne(const std::string& area_id) {
  msgbase::MsgBaseRef base;
  if (!msgbase::OpenMessageArea(area_id, base)) return false;
  base->BeginNewMessage();
  for (int i = 0; i < 20; ++i) base->AppendLine("Inbound calls ............ 12   Outbound calls ...... 7");
  base->SetMailKind(1);
  base->PutFromName("Kivo");
  base->PutToName("All");
  base->PutSubject("Daily FD statistics");
  base->PutPrivateFlag(false);
  base->PutDateText("03-07-95");
  base->PutTimeText("09:05:02");
  base->PutLocalFlag(true);
  base->PutEchoFlag(true);
  base->PutOrigAddr({2, 201, 3, 0});
  base->PutDestAddr({2, 201, 0, 0});
  bool ok = base->SaveMessage() == 0;
  return msgbase::CloseMessageArea(base) && ok;
}

}  // namespace

int main(int argc, char** argv) {
  int posts = argc > 1 ? std::atoi(argv[1]) : 200;
  if (posts < 1) posts = 1;
  std::string root = argc > 2 ? argv[2] : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  root += "/bench_hudson_post." + std::to_string(static_cast<long>(std::time(nullptr)));

  std::printf("Hudson: one post (open, 20 lines, save under the lock, close), %d posts per size\n",
              posts);
  std::printf("%10s %12s %12s %8s %8s %8s %10s\n", "messages", "us/post", "build ms", "stats",
              "reads", "writes", "bytes");
  int status = 0;
  for (uint32_t n : {0u, 10000u, 60000u}) {
    std::string dir = root + "/base" + std::to_string(n);
    auto t0 = std::chrono::steady_clock::now();
    if (!BuildBase(dir, n)) {
      std::fprintf(stderr, "cannot build the base in %s\n", dir.c_str());
      return 1;
    }
    auto t1 = std::chrono::steady_clock::now();
    platform::ResetCounters();
    for (int i = 0; i < posts; ++i) {
      if (!PostOne("H001" + dir)) {
        std::fprintf(stderr, "post %d into the base of %u failed\n", i, n);
        status = 1;
        break;
      }
    }
    auto t2 = std::chrono::steady_clock::now();
    platform::FsCounters c = platform::Counters();
    double us = std::chrono::duration<double, std::micro>(t2 - t1).count() / posts;
    double build_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    std::printf("%10u %12.1f %12.1f %8.1f %8.1f %8.1f %10.1f\n", n, us, build_ms,
                double(c.stats) / posts, double(c.reads) / posts, double(c.writes) / posts,
                double(c.bytes_written) / posts);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return status;
}
