#include "post/utf8_text.h"

#include "platform/cp437_encoder.h"

namespace post {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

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

size_t Utf8SequenceAt(std::string_view s, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(s[at]);
  size_t length;
  char32_t cp;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    return 0;  // ASCII, a continuation byte, C0, C1 (always overlong) or F5 to FF
  }
  if (s.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[at + i]);
    if (!IsContinuation(c)) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

std::string Utf8ToCp437(std::string_view s, size_t* unmapped) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = Utf8SequenceAt(s, i);
    if (n == 0) {
      out.push_back(s[i++]);
      continue;
    }
    unsigned char byte = 0;
    if (platform::Cp437FromUtf8Character(s.substr(i, n), &byte)) {
      out.push_back(static_cast<char>(byte));
    } else {
      out.push_back('?');
      ++*unmapped;
    }
    i += n;
  }
  return out;
}

std::string CutAtCharacter(std::string_view s, size_t max) {
  size_t end = 0;
  while (end < s.size()) {
    const size_t n = Utf8SequenceAt(s, end);
    const size_t step = n == 0 ? 1 : n;
    if (end + step > max) break;
    end += step;
  }
  return std::string(s.substr(0, end));
}

}  // namespace post
