/*
 * Matches charset names after folding them to upper case, and shortens text one whole UTF-8
 * sequence at a time.
 */
#include "post/utf8_text.h"

#include "msgbase/text_date.h"
#include "platform/utf8_sequence.h"

namespace post {

bool ParseCharsetName(std::string_view name, TextCharset* charset) {
  const std::string n = msgbase::UpperText(name);
  if (n == "UTF-8" || n == "UTF8") {
    *charset = TextCharset::kUtf8;
    return true;
  }
  if (n == "CP437" || n == "IBM437" || n == "437") {
    *charset = TextCharset::kCp437;
    return true;
  }
  return false;
}

std::string CutAtCharacter(std::string_view s, size_t max) {
  size_t end = 0;
  while (end < s.size()) {
    const size_t n = platform::Utf8SequenceAt(s, end);
    // A byte that starts no valid sequence counts as one, so the loop keeps moving.
    const size_t step = n == 0 ? 1 : n;
    // With max 2, "a" plus a two-byte character stops at 1 + 2 > 2 and returns "a".
    if (end + step > max) break;
    end += step;
  }
  return std::string(s.substr(0, end));
}

}  // namespace post
