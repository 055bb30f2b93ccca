#include "stats/xml_text.h"

#include "platform/cp437.h"

namespace stats {

std::string XmlEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
        else if (c == '\t') out += ' ';
    }
  }
  return out;
}

std::string XmlTextOfCp437(std::string_view cp437) {
  // Byte by byte: the screen glyphs of 1..31 stand in for control codes, which
  // a kivo.cfg text can hold but an XML document cannot.
  std::string utf8;
  for (char c : cp437) utf8 += platform::Cp437ToUtf8(static_cast<unsigned char>(c));
  return XmlEscaped(utf8);
}

}  // namespace stats
