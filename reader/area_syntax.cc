/*
 * Classifies an area identifier from its text alone: the format letter picks the rule, and for
 * Hudson and Ezycom the digits after it tell a single board from an overview of the base. The
 * digits are converted only when their count is exactly right, which also keeps the value small
 * enough for an int. A kWrong result sets *why; the other results leave it untouched.
 */
#include "reader/area_syntax.h"

namespace reader {

namespace {

size_t LeadingDigits(const std::string& s, size_t from) {
  size_t n = 0;
  while (from + n < s.size() && s[from + n] >= '0' && s[from + n] <= '9') ++n;
  return n;
}

int Number(const std::string& s, size_t from, size_t n) {
  int v = 0;
  for (size_t i = from; i < from + n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

}  // namespace

AreaShape CheckAreaSyntax(const std::string& id, std::string* why) {
  if (id.empty()) {
    *why = "an area identifier is a format letter (H, J, S, F or E) and a location";
    return AreaShape::kWrong;
  }
  // Clearing bit 0x20 turns a lower-case letter into upper case: 'h' (0x68) becomes 'H' (0x48).
  const char letter = static_cast<char>(id[0] & ~0x20);
  switch (letter) {
    case 'H': {
      size_t digits = LeadingDigits(id, 1);
      // Only a slash directly after the letter asks for the overview; "Hvar" has no digits either,
      // but falls through to the refusal below.
      if (digits == 0 && id.size() > 1 && id[1] == '/') return AreaShape::kOverview;
      // Any other digit count leaves the board at 0: "H0011/x" has four digits and is refused.
      int board = digits == 3 ? Number(id, 1, 3) : 0;
      // A size of 4 means that the letter and digits are all there is, with no directory behind
      // them.
      if (digits != 3 || board < 1 || board > 200 || id.size() == 4) {
        *why = "a Hudson area is H, the board in three digits (001 to 200) and the base's "
               "directory, as in H001/var/spool/ftn/hudson/";
        return AreaShape::kWrong;
      }
      return AreaShape::kArea;
    }
    case 'E': {
      size_t digits = LeadingDigits(id, 1);
      if (digits == 0 && id.size() > 1 && id[1] == '/') return AreaShape::kOverview;
      int board = digits == 4 ? Number(id, 1, 4) : 0;
      // Here the bare form is five characters long: "E0001" is refused for its missing root,
      // "E1025/x" for its board number.
      if (digits != 4 || board < 1 || board > 1024 || id.size() == 5) {
        *why = "an Ezycom area is E, the board in four digits (0001 to 1024) and the base's "
               "root directory, as in E0001/var/spool/ftn/ezycom/";
        return AreaShape::kWrong;
      }
      return AreaShape::kArea;
    }
    case 'J':
    case 'S':
    case 'F':
      // These formats have no board number, so one character after the letter is enough to pass.
      if (id.size() == 1) {
        *why = letter == 'F' ? "a *.msg area is F and its directory, as in F/var/spool/ftn/netmail/"
               : letter == 'J' ? "a JAM area is J and the path of its files without their "
                                 "extension, as in J/var/spool/ftn/jam/local"
                               : "a Squish area is S and the path of its files without their "
                                 "extension, as in S/var/spool/ftn/squish/local";
        return AreaShape::kWrong;
      }
      return AreaShape::kArea;
    default:
      *why = "an area identifier starts with its format letter: H Hudson, J JAM, S Squish, "
             "F *.msg, E Ezycom";
      return AreaShape::kWrong;
  }
}

}  // namespace reader
