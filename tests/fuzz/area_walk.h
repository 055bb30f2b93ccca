// The shared part of the message base fuzz targets: the input is cut into the
// files of one area (at each "KIVO|" separator), written into a fresh directory,
// and the area is then opened and walked with every reading operation: seeks both
// ways, headers, texts line by line, the name search, counts and last-read records;
// last a message is posted into it. Whatever the files hold, this must end without
// a crash, an out-of-bounds access or a hang.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kivo_fuzz {

struct AreaLayout {
  // The area identifier, with "%DIR%" standing for the directory made for the input.
  std::string area_id;
  // The files of the area, relative to that directory, in the order the pieces of
  // the input fill them; directories in their names are made.
  std::vector<std::string> files;
};

void WalkArea(const AreaLayout& layout, const uint8_t* data, size_t size);

}  // namespace kivo_fuzz
