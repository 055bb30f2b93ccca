/*
 * Builds the address control lines and takes zones and points back out of such lines.
 * ParseFidoControlLine strips the prefix and offers the line to both parsers, which match the kind
 * and pick words by position. A field is overwritten only when its number is valid, so the values
 * the caller put there serve as defaults.
 */
#include "msgbase/fido/fido_control_lines.h"

namespace msgbase {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ';'; }

// The n-th word (from 1), empty when there are fewer.
std::string_view Word(std::string_view line, int n) {
  // A run of separators counts as one gap, so "TOPT ;5" has 5 as its second word. The result is a
  // view into line's own text.
  size_t i = 0;
  int count = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    if (i >= line.size()) break;
    size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    if (++count == n) return line.substr(start, i - start);
  }
  return {};
}

// A plain decimal number from 0 to 65535.
bool SmallNumber(std::string_view text, uint16_t* value) {
  // At most five digits keep v below 100000, so it cannot overflow; 65536 then fails the range
  // test. *value changes only on success.
  if (text.empty() || text.size() > 5) return false;
  uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  if (v > 0xFFFF) return false;
  *value = static_cast<uint16_t>(v);
  return true;
}

// Compares four characters only: TOPT5 counts as a TOPT line, but has no second word and leaves
// the point alone. kind must be in capitals.
bool Kind(std::string_view line, const char* kind) {
  if (line.size() < 4) return false;
  for (int i = 0; i < 4; ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kind[i]) return false;
  }
  return true;
}

void ZoneFromWord(std::string_view word, uint16_t* zone) {
  size_t colon = word.find(':');
  if (colon == std::string_view::npos) return;
  uint16_t z;
  if (SmallNumber(word.substr(0, colon), &z)) *zone = z;
}

}  // namespace

std::string FidoPointLine(std::string_view kind, uint16_t point) {
  std::string line(1, kFidoControlChar);
  line += kind;
  line += ' ';
  line += std::to_string(point);
  return line;
}

std::string FidoIntlLine(const NetAddress& dest, const NetAddress& orig) {
  std::string line(1, kFidoControlChar);
  line += "INTL ";
  line += FormatNetAddress3D(dest);
  line += ' ';
  line += FormatNetAddress3D(orig);
  return line;
}

std::string_view StripFidoControlPrefix(std::string_view line) {
  // The line feed goes first because text cut at carriage returns leaves it ahead of the ^A.
  if (!line.empty() && line[0] == '\n') line.remove_prefix(1);
  if (!line.empty() && line[0] == kFidoControlChar) line.remove_prefix(1);
  return line;
}

bool ParseFidoIntlLine(std::string_view line, NetAddress* dest, NetAddress* orig) {
  if (!Kind(line, "INTL")) return false;
  ZoneFromWord(Word(line, 2), &dest->zone);
  ZoneFromWord(Word(line, 3), &orig->zone);
  return true;
}

bool ParseFidoPointLine(std::string_view line, NetAddress* dest, NetAddress* orig) {
  uint16_t* target = nullptr;
  if (Kind(line, "TOPT")) {
    target = &dest->point;
  } else if (Kind(line, "FMPT")) {
    target = &orig->point;
  } else {
    return false;
  }
  uint16_t p;
  if (SmallNumber(Word(line, 2), &p)) *target = p;
  return true;
}

void ParseFidoControlLine(std::string_view line, NetAddress* dest, NetAddress* orig) {
  line = StripFidoControlPrefix(line);
  ParseFidoIntlLine(line, dest, orig);
  ParseFidoPointLine(line, dest, orig);
}

}  // namespace msgbase
