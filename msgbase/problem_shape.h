// The shapes of the checkers' problem lines, as the allowances for what a
// killed writer may leave are written: "*" stands for any text.
#pragma once
#include <string_view>

namespace msgbase {

// True when line is shape with every "*" standing for any text (none included).
bool MatchesShape(std::string_view line, std::string_view shape);

}  // namespace msgbase
