// Runs a fuzz target over every file of a corpus directory, once each, so that
// the normal and sanitizer builds replay every input the fuzzer has saved.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (!fs::is_directory(argv[i], ec)) {
      std::fprintf(stderr, "no corpus directory %s\n", argv[i]);
      return 1;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(argv[i])) {
      if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
      std::ifstream in(p, std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // libFuzzer never hands over a null pointer, not even for an empty input.
      const size_t size = bytes.size();
      bytes.push_back(0);
      LLVMFuzzerTestOneInput(bytes.data(), size);
      ++count;
    }
  }
  // Also the empty input, which every target must take.
  static const uint8_t kNothing[1] = {0};
  LLVMFuzzerTestOneInput(kNothing, 0);
  std::printf("replayed %zu inputs\n", count);
  return 0;
}
