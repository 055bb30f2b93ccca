// FidoNet addresses: zone:net/node.point, parsed from text with a default and
// formatted in the two text forms the message bases write.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace msgbase {

struct NetAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;
  bool operator==(const NetAddress&) const = default;
};

// Stored whole as 8 bytes: four little-endian words zone, net, node, point.
constexpr size_t kNetAddressSize = 8;
void StoreNetAddress(const NetAddress& a, uint8_t* out);
NetAddress LoadNetAddress(const uint8_t* in);

// Parses text against the default def into *out (always written). True when
// every zone, net and node part that is present is a number.
bool ParseNetAddress(std::string_view text, NetAddress def, NetAddress* out);

// zone:net/node, then .point when the point is not 0.
std::string FormatNetAddress(const NetAddress& a);
// zone:net/node, never the point.
std::string FormatNetAddress3D(const NetAddress& a);

}  // namespace msgbase
