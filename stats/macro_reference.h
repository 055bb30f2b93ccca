// A macro reference in a template line: the plain name "@NAME@", or a width
// form "@NAME:W@" (the value right-aligned in W columns) or "@NAME:-W@" (left-
// aligned). W is 1 to 255 written without leading zeros; any other text after
// the colon is no reference, and the line keeps it as written.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace stats {

struct MacroReference {
  size_t at = 0;        // where the reference starts in the line
  size_t length = 0;    // how many characters it covers, both "@" included
  size_t width = 0;     // 0: the plain name
  bool left = false;    // "-W": blanks go behind the value
};

// Finds the leftmost reference to name (written with both "@", as in the macro
// table) that starts at or after from. False when there is none.
bool FindMacroReference(std::string_view line, std::string_view name, size_t from,
                        MacroReference* found);

// The value as the reference asks for it: padded with blanks to the width; a
// longer value is kept whole.
std::string FormatReferencedValue(const std::string& value, const MacroReference& ref);

}  // namespace stats
