/*
 * Recognises a line by its fixed four-letter prefix, then searches backwards for the bracket that
 * holds a size, so that brackets inside a name do not mislead it.
 */
#include "binkd/transfer_line.h"

#include <cstdint>

namespace binkd {

namespace {

bool EndsWithReq(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view tail = name.substr(name.size() - 4);
  return tail[0] == '.' && (tail[1] | 0x20) == 'r' && (tail[2] | 0x20) == 'e' && (tail[3] | 0x20) == 'q';
}

}  // namespace

bool ParseTransferLine(std::string_view text, Transfer* out) {
  if (text.size() < 6 || text[4] != ':' || text[5] != ' ') return false;
  const std::string_view word = text.substr(0, 4);
  if (word != "rcvd" && word != "sent") return false;
  out->received = word == "rcvd";
  const std::string_view rest = text.substr(6);
  size_t open = rest.size();
  while (open > 0) {
    // Each pass looks further left: in "x (7, y) (b)" the bracket before b has no digits and is
    // passed over, and 7 is taken.
    open = rest.rfind(" (", open - 1);
    if (open == std::string_view::npos) return false;
    size_t i = open + 2;
    uint64_t size = 0;
    // At most 20 digits are read, as many as UINT64_MAX has; a 21st digit fails the comma test.
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && i < open + 22) {
      const uint64_t digit = static_cast<uint64_t>(rest[i] - '0');
      size = size > (UINT64_MAX - digit) / 10 ? UINT64_MAX : size * 10 + digit;  // too big stays at the top
      ++i;
    }
    if (i > open + 2 && i < rest.size() && rest[i] == ',') {
      out->size = size;
      out->request = out->received && EndsWithReq(rest.substr(0, open));
      return true;
    }
  }
  return false;
}

}  // namespace binkd
