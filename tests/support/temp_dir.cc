/*
 * Gives a test its own directory and simple whole-file access. The constructor makes the directory
 * and the destructor removes the tree, so paths from Sub are good only while the object lives. The
 * string helpers go through the byte helpers, so line ends and zero bytes pass unchanged.
 */
#include "tests/support/temp_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace kivo_test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as not set.
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kivo-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy;
  // path_ is read from that buffer afterwards.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed for " << tmpl;
  }
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form reports failure without throwing, which matters in a destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Sub(const std::string& name) const { return path_ + "/" + name; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadString(const std::string& path) {
  std::vector<uint8_t> b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    ADD_FAILURE() << "cannot write " << path;
    return;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteString(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool PathExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link with a missing target still counts as
  // existing.
  return ::lstat(path.c_str(), &st) == 0;
}

void MakeDir(const std::string& path) {
  std::error_code ec;
  // A directory that is already there is no error, and missing parents are made too.
  std::filesystem::create_directories(path, ec);
  if (ec) ADD_FAILURE() << "cannot make " << path;
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  DIR* d = ::opendir(path.c_str());
  // A directory that cannot be opened gives the same empty list as an empty one, without failing
  // the test.
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  // readdir promises no order, so sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kivo_test
