// The checksum of the JAM index and of message links.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "msgbase/crc32.h"

namespace msgbase {

// The JAM checksum of a text: starts at 0xFFFFFFFF, folds only the letters
// A to Z to a to z (bytes above 127 are left as they are), and is not
// inverted at the end. JamCrc("abc") == JamCrc("ABC") == 0xCADBBE3D;
// JamCrc("") == 0xFFFFFFFF.
uint32_t JamCrc(std::string_view text);

}  // namespace msgbase
