#include "post/utf8_text.h"

#include "platform/utf8_sequence.h"

namespace post {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

bool ParseCharsetName(std::string_view name, TextCharset* charset) {
  const std::string n = Lower(name);
  if (n == "utf-8" || n == "utf8") {
    *charset = TextCharset::kUtf8;
    return true;
  }
  if (n == "cp437" || n == "ibm437" || n == "437") {
    *charset = TextCharset::kCp437;
    return true;
  }
  return false;
}

std::string CutAtCharacter(std::string_view s, size_t max) {
  size_t end = 0;
  while (end < s.size()) {
    const size_t n = platform::Utf8SequenceAt(s, end);
    const size_t step = n == 0 ? 1 : n;
    if (end + step > max) break;
    end += step;
  }
  return std::string(s.substr(0, end));
}

}  // namespace post
