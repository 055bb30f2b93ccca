// Writing the files that kivobinkd makes whole: each is built under a unique
// private name in its directory, given the mode of the node's shared files and
// then renamed into place, so that a reader finds the old file or the new one,
// never a part of either, and a failed write leaves nothing behind.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_status.h"

namespace binkd {

// Puts bytes at dir/name, replacing a file that is there.
platform::IoStatus ReplaceFile(std::string_view dir, std::string_view name, const std::vector<uint8_t>& bytes);

// Puts bytes at dir/name only when no file of that name is there: then 5, and
// the file that is there is not touched.
platform::IoStatus CreateFileOnce(std::string_view dir, std::string_view name, const std::vector<uint8_t>& bytes);

}  // namespace binkd
