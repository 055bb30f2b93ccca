// Whole-file reading for the consistency checkers of the formats, which look
// at an area's files as they lie on disk, apart from the format's own code.
// Every file is opened for reading only, deny-none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace msgbase {

// The bytes of the file; empty when it cannot be read (or is empty).
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// The bytes of the file into *bytes; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes);
// Something (a file or a directory) is there under that name, as spelled.
bool PathIsThere(const std::string& path);
bool IsDirectoryPath(const std::string& path);
// The names in a directory (no "." or ".."); empty when it cannot be read.
std::vector<std::string> DirectoryNames(const std::string& dir);

}  // namespace msgbase
