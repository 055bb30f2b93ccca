#include "reader/body_charset.h"

#include "msgbase/text_date.h"
#include "platform/cp437.h"
#include "platform/utf8_sequence.h"

namespace reader {

namespace {

// The character set name of a CHRS or CHARSET line, empty for any other line.
std::string ChrsName(std::string_view line) {
  if (line.empty() || line[0] != '\x01') return std::string();
  line.remove_prefix(1);
  for (std::string_view keyword : {"CHRS:", "CHARSET:"}) {
    if (msgbase::UpperText(line.substr(0, keyword.size())) != keyword) continue;
    std::string_view rest = line.substr(keyword.size());
    while (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
    return msgbase::UpperText(rest.substr(0, rest.find(' ')));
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
  std::string out;
  out.reserve(line.size() * 2);
  for (size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    char32_t cp = 0;
    const size_t n = charset == BodyCharset::kUtf8 ? platform::Utf8SequenceAt(line, i, &cp) : 0;
    if (n > 0) {
      if (cp < 0xA0) {
        out.push_back('?');  // a C1 control: never to the terminal
      } else {
        out.append(line.substr(i, n));
      }
      i += n;
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      out += platform::Cp437ToUtf8(c);  // controls show as their glyphs, as in other bodies
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (charset == BodyCharset::kUtf8) {
      out += platform::Cp437ToUtf8(c);  // no UTF-8: the byte as code page 437
    } else if (c < 0xA0) {
      out.push_back('?');  // Latin-1 has no characters here, only C1 controls
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    ++i;
  }
  return out;
}

}  // namespace reader
