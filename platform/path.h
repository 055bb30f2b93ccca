// Paths as the system is given them (with "/" or "\" separators) and as Linux
// needs them. Nothing here touches the file system except where it says so.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Every "\" becomes "/". A leading "C:" is kept as written: it has no meaning here.
std::string NativePath(std::string_view path);

// True when the text ends with "/" or "\".
bool EndsWithSeparator(std::string_view path);

// Appends "/" unless the text is empty or already ends with a separator.
std::string WithSeparator(std::string_view path);

// Looks the path up ignoring the case of ASCII letters, component by component:
// each component is tried as spelled first (one stat), and only when that misses
// is the parent directory scanned for a name equal ignoring case. Components that
// exist in no case are kept as spelled, so the result also names where a new file
// is to be created. Separators are turned as NativePath does. Returns the path as
// it exists on disk; *found (when given) tells whether the whole path exists.
std::string ResolveCase(std::string_view path, bool* found = nullptr);

// An absolute, normalised path ("." and ".." folded, no doubled separators) for
// a path relative to the current directory. Does not resolve case or links.
std::string FullPath(std::string_view path);

// The case rule for files that a message base format names itself.
std::string LowerCaseName(std::string_view name);
std::string UpperCaseName(std::string_view name);

}  // namespace platform
