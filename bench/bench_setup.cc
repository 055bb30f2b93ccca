// What scripts/bench needs made before it times kivopost and the tosser: text
// files, a packet of the same messages, empty areas, and the count of what an
// area holds afterwards.
//
//   bench_setup texts DIR COUNT BYTES       COUNT report files of BYTES bytes
//   bench_setup packet FILE COUNT BYTES TAG the same reports as echomail to TAG,
//                                           from 2:200/100 to 2:200/300
//   bench_setup area LETTER DIR             an empty area ready for kivopost;
//                                           prints its AreaId
//   bench_setup count LETTER DIR            prints the messages the area holds
//   bench_setup fill LETTER DIR COUNT BYTES a new area of COUNT reports of about
//                                           BYTES bytes each; prints its AreaId
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/bench_areas.h"
#include "bench/support/echomail_packet.h"
#include "bench/support/report_text.h"
#include "msgbase/shared_file.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: bench_setup texts DIR COUNT BYTES | packet FILE COUNT BYTES TAG |\n"
               "       area LETTER DIR | count LETTER DIR | fill LETTER DIR COUNT BYTES\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "texts" && argc == 5) {
    if (!msgbase::MakePath(argv[2]) ||
        !kivo_bench::WriteReportFiles(argv[2], static_cast<unsigned>(std::atoi(argv[3])),
                                      static_cast<size_t>(std::atoi(argv[4])))) {
      std::fprintf(stderr, "bench_setup: cannot write the texts into %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (command == "packet" && argc == 6) {
    const unsigned count = static_cast<unsigned>(std::atoi(argv[3]));
    const size_t bytes = static_cast<size_t>(std::atoi(argv[4]));
    std::vector<kivo_bench::PacketMessage> messages;
    for (unsigned i = 0; i < count; ++i) {
      messages.push_back({"Kivo", "All", "Statistics",
                          kivo_bench::AsMessageText(kivo_bench::ReportText(bytes, i + 1))});
    }
    const std::vector<uint8_t> packet =
        kivo_bench::EchomailPacket({2, 200, 100, 0}, {2, 200, 300, 0}, argv[5], messages);
    if (!kivo_bench::WriteWholeFile(argv[2], std::string(packet.begin(), packet.end()))) {
      std::fprintf(stderr, "bench_setup: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (command == "fill" && argc == 6) {
    const kivo_bench::BenchFormat* format = kivo_bench::FindBenchFormat(argv[2][0]);
    if (!format || argv[2][1] != '\0') return Usage();
    const std::string text = kivo_bench::AsMessageText(
        kivo_bench::ReportText(static_cast<size_t>(std::atoi(argv[5])), 1));
    if (!kivo_bench::PrepareArea(format->letter, argv[3]) ||
        !kivo_bench::FillArea(format->letter, argv[3], static_cast<uint32_t>(std::atol(argv[4])), text)) {
      std::fprintf(stderr, "bench_setup: cannot fill the %s area %s\n", format->name, argv[3]);
      return 1;
    }
    std::printf("%s\n", kivo_bench::BenchAreaId(format->letter, argv[3]).c_str());
    return 0;
  }
  if ((command == "area" || command == "count") && argc == 4) {
    const kivo_bench::BenchFormat* format = kivo_bench::FindBenchFormat(argv[2][0]);
    if (!format || argv[2][1] != '\0') return Usage();
    if (command == "area") {
      if (!kivo_bench::PrepareArea(format->letter, argv[3])) {
        std::fprintf(stderr, "bench_setup: cannot make the %s area %s\n", format->name, argv[3]);
        return 1;
      }
      std::printf("%s\n", kivo_bench::BenchAreaId(format->letter, argv[3]).c_str());
      return 0;
    }
    std::printf("%ld\n", kivo_bench::CountAreaMessages(format->letter, argv[3]));
    return 0;
  }
  return Usage();
}
