/*
 * Matches recursively: the text before the first star must agree, then each possible end of the
 * star is tried, shortest first.
 */
#include "msgbase/problem_shape.h"

namespace msgbase {

bool MatchesShape(std::string_view line, std::string_view shape) {
  size_t star = shape.find('*');
  if (star == std::string_view::npos) return line == shape;
  if (line.substr(0, star) != shape.substr(0, star)) return false;
  std::string_view rest = shape.substr(star + 1);
  // Reaching line.size() lets a final star match: "ab" fits "a*" at from = 2.
  for (size_t from = star; from <= line.size(); ++from) {
    if (MatchesShape(line.substr(from), rest)) return true;
  }
  return false;
}

}  // namespace msgbase
