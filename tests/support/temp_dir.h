// A fresh directory under $TMPDIR (or /tmp) for one test, removed with everything
// in it when the object goes away. Also small file helpers for the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kivo_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string Sub(const std::string& name) const;

 private:
  std::string path_;
};

// Whole-file helpers; they fail the current test (ADD_FAILURE) on I/O errors.
std::vector<uint8_t> ReadBytes(const std::string& path);
std::string ReadString(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteString(const std::string& path, const std::string& text);
bool PathExists(const std::string& path);
void MakeDir(const std::string& path);
// Names in a directory, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string& path);

}  // namespace kivo_test
