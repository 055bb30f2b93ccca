// A small PNG reader for the picture tests: the image size and its pixels as
// 8-bit RGBA, from a non-interlaced PNG of 8 bits per channel (grey, grey with
// alpha, RGB or RGBA), which is what the renderers the tests run write. The
// compressed data is inflated with zlib; the CRCs are checked.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace picture_test {

struct PngImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom

  const uint8_t* At(uint32_t x, uint32_t y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Decodes the file's bytes; on failure returns false with *error saying why.
bool DecodePng(const std::vector<uint8_t>& bytes, PngImage* image, std::string* error);

}  // namespace picture_test
