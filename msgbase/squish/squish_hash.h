// The hash that keys a Squish index record: taken of the recipient name as it
// is stored in the message header, ignoring the case of A-Z.
#pragma once
#include <cstdint>
#include <string_view>

namespace msgbase {

// h = (h << 4) + character, with A-Z taken as a-z; when the top four bits g of
// h are set, h = h | (g >> 24), then h = h | g. Those two are ORs, not
// exclusive ORs: that is how the hash is kept in every index file. The result
// is h with the top bit cleared.
uint32_t SquishHash(std::string_view text);

}  // namespace msgbase
