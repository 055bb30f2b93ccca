// The mailer's system directory as kivo uses it: fdSystemDir cleaned of the
// leftovers of the setup field it was copied from, always ending in a separator.
#pragma once
#include <string>
#include <string_view>

namespace stats {

// Cuts the text at its first control character (a zero byte and the rest of a
// copied field, codes below 32 and 127) and trims trailing blanks. Blanks,
// dots, hyphens and digits inside the name are kept.
std::string CleanFdSystemDir(std::string_view stored);

// The cleaned text with a "/" appended unless it already ends with "/" or "\";
// an empty text becomes a lone "/".
std::string FdDirectory(std::string_view stored);

}  // namespace stats
