// Addresses from text and back. The parser takes its parts in the order colon,
// slash, dot on what is left after each step; every part that is missing comes
// from the default, except the point, which is 0 when the text has none.
#include "msgbase/net_address.h"

#include <string>

#include "msgbase/text_date.h"

namespace msgbase {

void StoreNetAddress(const NetAddress& a, uint8_t* out) {
  PutU16(out + 0, a.zone);
  PutU16(out + 2, a.net);
  PutU16(out + 4, a.node);
  PutU16(out + 6, a.point);
}

NetAddress LoadNetAddress(const uint8_t* in) {
  NetAddress a;
  a.zone = GetU16(in + 0);
  a.net = GetU16(in + 2);
  a.node = GetU16(in + 4);
  a.point = GetU16(in + 6);
  return a;
}

namespace {

// Reads leading blanks, an optional sign and decimal digits, nothing else; the
// low 16 bits of the value are stored. Not a number: *value 0, false.
bool ReadNumber(std::string_view text, uint16_t* value) {
  *value = 0;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  uint32_t v = 0;  // only the low 16 bits matter, so wrapping here is harmless
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  if (negative) v = 0u - v;
  *value = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

bool ParseNetAddress(std::string_view text, NetAddress def, NetAddress* out) {
  std::string rest = StripBoth(UpperText(text), ' ');
  if (size_t at = rest.find('@'); at != std::string::npos) rest.erase(at);
  bool ok = true;
  NetAddress a = def;
  a.point = 0;

  if (size_t colon = rest.find(':'); colon != std::string::npos) {
    ok &= ReadNumber(StripBoth(rest.substr(0, colon), ' '), &a.zone);
    rest.erase(0, colon + 1);
  }
  if (size_t slash = rest.find('/'); slash != std::string::npos) {
    ok &= ReadNumber(rest.substr(0, slash), &a.net);
    rest.erase(0, slash + 1);
  }
  if (size_t dot = rest.find('.'); dot != std::string::npos) {
    ReadNumber(rest.substr(dot + 1), &a.point);  // a bad point only becomes 0
    rest.erase(dot);
  }
  rest = StripBoth(rest, ' ');
  if (!rest.empty()) ok &= ReadNumber(rest, &a.node);

  *out = a;
  return ok;
}

std::string FormatNetAddress3D(const NetAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

std::string FormatNetAddress(const NetAddress& a) {
  std::string s = FormatNetAddress3D(a);
  if (a.point != 0) s += "." + std::to_string(a.point);
  return s;
}

}  // namespace msgbase
