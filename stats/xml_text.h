// Text for XML and HTML documents written by hand: the five characters that
// markup gives a meaning are escaped, and control characters, which XML 1.0
// does not allow, are left out.
#pragma once
#include <string>
#include <string_view>

namespace stats {

// UTF-8 text escaped for element content and for attribute values in quotes.
std::string XmlEscaped(std::string_view utf8);

// A code page 437 text (a kivo.cfg field) as escaped UTF-8.
std::string XmlTextOfCp437(std::string_view cp437);

}  // namespace stats
