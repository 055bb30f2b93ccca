/*
 * Turns a stored directory field into a usable directory prefix. Blanks are trimmed after the cut,
 * so those just before a control character go too.
 */
#include "stats/fd_directory.h"

#include "platform/path.h"

namespace stats {

std::string CleanFdSystemDir(std::string_view stored) {
  size_t end = 0;
  while (end < stored.size()) {
    unsigned char c = static_cast<unsigned char>(stored[end]);
    if (c < 32 || c == 127) break;
    ++end;
  }
  while (end > 0 && stored[end - 1] == ' ') --end;
  return std::string(stored.substr(0, end));
}

std::string FdDirectory(std::string_view stored) {
  std::string dir = CleanFdSystemDir(stored);
  if (!platform::EndsWithSeparator(dir)) dir += '/';
  return dir;
}

}  // namespace stats
