#include "reader/body_charset.h"

namespace reader {

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The character set name of a CHRS or CHARSET line, empty for any other line.
std::string ChrsName(std::string_view line) {
  if (line.empty() || line[0] != '\x01') return std::string();
  line.remove_prefix(1);
  for (std::string_view keyword : {"CHRS:", "CHARSET:"}) {
    if (Upper(line.substr(0, keyword.size())) != keyword) continue;
    std::string_view rest = line.substr(keyword.size());
    while (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
    return Upper(rest.substr(0, rest.find(' ')));
  }
  return std::string();
}

}  // namespace

BodyCharset CharsetOfBody(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const std::string name = ChrsName(line);
    if (name.empty()) continue;
    if (name == "UTF-8" || name == "UTF8") return BodyCharset::kUtf8;
    if (name == "LATIN-1" || name == "ISO-8859-1") return BodyCharset::kLatin1;
    return BodyCharset::kCp437;
  }
  return BodyCharset::kCp437;
}

std::string BodyLineAsUtf8(std::string_view line, BodyCharset charset) {
  if (charset != BodyCharset::kLatin1) return std::string(line);
  std::string out;
  out.reserve(line.size() * 2);
  for (char ch : line) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace reader
