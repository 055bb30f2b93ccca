// Paths: separators, the case-insensitive lookup of existing names, full paths.
//
// The lookup tries the path exactly as spelled first (one stat): that is the path
// every file the system created itself takes. Only when that misses does it walk
// the path component by component, and only for a component that misses as
// spelled does it read the parent directory for a name equal ignoring case.
#include "platform/path.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/fs_internal.h"

namespace platform {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Splits at "/" into components, dropping empty ones.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The one name in dir equal to wanted ignoring case; when several are (a Linux
// directory may hold "Foo" and "FOO"), the smallest by byte order, so the choice
// does not depend on directory order. Empty when none.
std::string FindIgnoringCase(const std::string& dir, const std::string& wanted) {
  std::string best;
  internal::ScanDirectory(dir, [&](int, const struct dirent& e) {
    const char* name = e.d_name;
    if (internal::EqualIgnoringCase(name, wanted) && (best.empty() || best.compare(name) > 0)) {
      best = name;
    }
    return true;
  });
  return best;
}

}  // namespace

std::string NativePath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

std::string WithSeparator(std::string_view path) {
  std::string out(path);
  if (!out.empty() && !EndsWithSeparator(out)) out += '/';
  return out;
}

namespace internal {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string ResolveCaseStat(std::string_view path, bool* found, struct stat* st) {
  std::string native = NativePath(path);
  struct stat local;
  struct stat* info = st ? st : &local;
  if (found) *found = false;
  if (native.empty()) return native;
  if (CountedStat(native.c_str(), info) == 0) {  // the fast path
    if (found) *found = true;
    return native;
  }
  const bool absolute = native[0] == '/';
  const bool trailing = native.size() > 1 && native.back() == '/';
  std::vector<std::string> parts = Components(native);
  // Mostly only the last name is spelled in another case ("MsgInfo.Bbs" in a
  // directory the system was given as it is on disk): when the parent exists as
  // spelled, only its one entry is looked for.
  if (!parts.empty() && parts.back() != "." && parts.back() != "..") {
    std::string parent = absolute ? "/" : "";
    for (size_t i = 0; i + 1 < parts.size(); ++i) parent += parts[i] + "/";
    struct stat parent_st;
    if (parent.empty() || (CountedStat(parent.c_str(), &parent_st) == 0 && S_ISDIR(parent_st.st_mode))) {
      std::string match = FindIgnoringCase(parent.empty() ? "." : parent, parts.back());
      bool exists = !match.empty() && CountedStat((parent + match).c_str(), info) == 0;
      std::string result = parent + (exists ? match : parts.back());
      if (trailing) result += '/';
      if (found) *found = exists;
      return result;
    }
  }
  std::string result = absolute ? "/" : "";
  bool exists = true;  // everything resolved so far exists
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string base = result;  // the parent as resolved, "" for the current directory
    std::string candidate = base + part;
    if (exists && part != "." && part != "..") {
      if (CountedStat(candidate.c_str(), info) != 0) {
        std::string match = FindIgnoringCase(base.empty() ? "." : base, part);
        if (match.empty() || CountedStat((base + match).c_str(), info) != 0) {
          exists = false;
        } else {
          candidate = base + match;
        }
      }
    } else if (exists && CountedStat(candidate.c_str(), info) != 0) {
      exists = false;
    }
    result = candidate;
    if (i + 1 < parts.size()) result += '/';
  }
  if (trailing && !result.empty() && result.back() != '/') result += '/';
  if (found) *found = exists;
  return result;
}

uint16_t NotFoundCode(const std::string& resolved_path) {
  std::string path = resolved_path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return kDosFileNotFound;  // in the current directory
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  if (CountedStat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kDosFileNotFound;
  return kDosPathNotFound;
}

}  // namespace internal

std::string ResolveCase(std::string_view path, bool* found) {
  return internal::ResolveCaseStat(path, found, nullptr);
}

std::string FullPath(std::string_view path) {
  std::string native = NativePath(path);
  const bool trailing = EndsWithSeparator(native);
  if (native.empty() || native[0] != '/') {
    native = WithSeparator(CurrentDirectory()) + native;
  }
  std::vector<std::string> out;
  for (std::string& part : Components(native)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(std::move(part));
  }
  std::string result;
  for (const std::string& part : out) result += "/" + part;
  if (result.empty()) return "/";
  if (trailing) result += '/';
  return result;
}

std::string LowerCaseName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string UpperCaseName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

}  // namespace platform
