// Areas of the five formats for the benchmarks: where each lives under a work
// directory, making it ready to post into, and filling it with many messages
// quickly. Filling goes through MsgBase with the area's lock held across all
// saves (one lock, one write-back), so that what is built is exactly what the
// format writes; Hudson, whose every save forces its five files to disk, is
// written record by record instead, and Fido file by file (every save reads
// the whole directory).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kivo_bench {

struct BenchFormat {
  char letter;             // the AreaId letter
  const char* name;        // "Hudson", "JAM", ...
  uint32_t large;          // the size of a base grown over the years
};

// Hudson, JAM, Squish, Fido, Ezycom, in that order.
const std::vector<BenchFormat>& BenchFormats();
// The format of a letter (either case), nullptr when unknown.
const BenchFormat* FindBenchFormat(char letter);

// The AreaId of an area of the format whose files live in (or are) directory
// dir: Hudson board 1, JAM and Squish area "area", Fido the directory itself,
// Ezycom board 1.
std::string BenchAreaId(char letter, const std::string& dir);

// Makes dir and what the format needs before kivopost can post into it: the
// JAM and Squish files (CreateArea, no maximum), the Fido directory, the
// Ezycom board directory. Hudson and Ezycom create their files when opened.
bool PrepareArea(char letter, const std::string& dir);

// Adds count messages of the given text (CR-ended lines) to the prepared area,
// in one run. False on any failure.
bool FillArea(char letter, const std::string& dir, uint32_t count, const std::string& text);

// The number of messages the area holds, read back through MsgBase; -1 when the
// area does not open.
long CountAreaMessages(char letter, const std::string& dir);

}  // namespace kivo_bench
