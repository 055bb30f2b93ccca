#include "stats/macro_reference.h"

namespace stats {

namespace {

constexpr size_t kMaxWidth = 255;

// The width form's tail behind the name's last letter: ":W@" or ":-W@".
// Returns the characters it covers, or 0 when the text there is no width form.
size_t MatchWidth(std::string_view tail, size_t* width, bool* left) {
  size_t i = 0;
  if (i >= tail.size() || tail[i] != ':') return 0;
  ++i;
  *left = i < tail.size() && tail[i] == '-';
  if (*left) ++i;
  if (i >= tail.size() || tail[i] < '1' || tail[i] > '9') return 0;  // no digit, or a leading 0
  size_t w = 0;
  while (i < tail.size() && tail[i] >= '0' && tail[i] <= '9') {
    w = w * 10 + static_cast<size_t>(tail[i] - '0');
    if (w > kMaxWidth) return 0;
    ++i;
  }
  if (i >= tail.size() || tail[i] != '@') return 0;
  *width = w;
  return i + 1;
}

}  // namespace

bool FindMacroReference(std::string_view line, std::string_view name, size_t from,
                        MacroReference* found) {
  if (name.size() < 2) return false;
  const std::string_view stem = name.substr(0, name.size() - 1);  // "@NAME", without the last "@"
  for (size_t at = line.find(stem, from); at != std::string_view::npos;
       at = line.find(stem, at + 1)) {
    const std::string_view tail = line.substr(at + stem.size());
    if (!tail.empty() && tail[0] == '@') {
      *found = MacroReference{at, name.size(), 0, false};
      return true;
    }
    MacroReference ref{at, 0, 0, false};
    size_t covered = MatchWidth(tail, &ref.width, &ref.left);
    if (covered != 0) {
      ref.length = stem.size() + covered;
      *found = ref;
      return true;
    }
  }
  return false;
}

std::string FormatReferencedValue(const std::string& value, const MacroReference& ref) {
  if (value.size() >= ref.width) return value;
  std::string blanks(ref.width - value.size(), ' ');
  return ref.left ? value + blanks : blanks + value;
}

}  // namespace stats
