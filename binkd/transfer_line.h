// The lines of a file that went through: "rcvd: NAME (SIZE, CPS CPS, ADDR)" and
// "sent: PATH (SIZE, CPS CPS, ADDR)". The name or path may hold blanks and
// brackets of its own; the size is the number in the last bracket.
#pragma once
#include <cstdint>
#include <string_view>

namespace binkd {

struct Transfer {
  bool received = false;
  uint64_t size = 0;
  bool request = false;  // a received file whose name ends in ".req", any case
};

// False for any other line, and for a transfer line without its size.
bool ParseTransferLine(std::string_view text, Transfer* out);

}  // namespace binkd
