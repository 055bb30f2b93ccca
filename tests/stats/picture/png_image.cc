/*
 * Turns the bytes of a PNG file into RGBA pixels in stages, each relying on the checks before it.
 * DecodePng walks the chunks, checks their CRCs and joins the IDAT data, which Inflate then
 * unpacks into filtered rows. The filters are undone from the top row down, since a row is
 * predicted from the finished row above it, and the samples are then widened to four channels. A
 * failure sets *error and returns false, and by then the image may already hold a width and
 * height.
 */
#include "tests/stats/picture/png_image.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace picture_test {
namespace {

uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. With a = 10, b = 20, c =
// 12 the estimate is 18, the distances are 8, 2 and 6, and b is returned.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Succeeds for exactly the expected number of bytes: longer data makes uncompress fail for want of
// room, and shorter data leaves size below expected.
bool Inflate(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>* out) {
  out->assign(expected, 0);
  uLongf size = static_cast<uLongf>(expected);
  if (uncompress(out->data(), &size, in.data(), static_cast<uLong>(in.size())) != Z_OK) return false;
  return size == expected;
}

}  // namespace

bool DecodePng(const std::vector<uint8_t>& b, PngImage* image, std::string* error) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return *error = "no PNG signature", false;
  uint8_t depth = 0, colour = 0, interlace = 0;
  std::vector<uint8_t> compressed;
  bool ended = false;
  for (size_t at = 8; at + 12 <= b.size() && !ended;) {
    const uint32_t length = Be32(&b[at]);
    // The loop condition guarantees at + 12 <= b.size(), so this subtraction cannot wrap below
    // zero.
    if (length > b.size() - at - 12) return *error = "a chunk runs past the end of the file", false;
    const uint8_t* type = &b[at + 4];
    const uint8_t* data = &b[at + 8];
    // The CRC covers the four type bytes and the data but not the length field, hence length + 4.
    const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), type, length + 4));
    if (crc != Be32(data + length)) return *error = "a chunk's CRC is wrong", false;
    if (std::memcmp(type, "IHDR", 4) == 0 && length == 13) {
      image->width = Be32(data);
      image->height = Be32(data + 4);
      depth = data[8];
      colour = data[9];
      interlace = data[12];
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      compressed.insert(compressed.end(), data, data + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended) return *error = "no IEND chunk", false;
  size_t channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 0;
  if (depth != 8 || channels == 0 || interlace != 0) {
    return *error = "unsupported form: depth " + std::to_string(depth) + ", colour type " + std::to_string(colour) +
                    ", interlace " + std::to_string(interlace),
           false;
  }
  if (image->width == 0 || image->height == 0 || image->width > 20000 || image->height > 20000) {
    return *error = "no sensible image size", false;
  }
  const size_t stride = image->width * channels;
  std::vector<uint8_t> raw;
  // Each row is preceded by one filter byte, so a row takes stride + 1 bytes here and stride bytes
  // in pixels.
  if (!Inflate(compressed, (stride + 1) * image->height, &raw)) return *error = "the image data does not inflate", false;

  std::vector<uint8_t> pixels(stride * image->height);
  for (uint32_t y = 0; y < image->height; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* in = &raw[y * (stride + 1) + 1];
    uint8_t* row = &pixels[y * stride];
    const uint8_t* up = y ? &pixels[(y - 1) * stride] : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      // Neighbours left of the row or above the first row count as zero. The left one lies a whole
      // pixel back, so red is predicted from red.
      const int a = i >= channels ? row[i - channels] : 0;
      const int u = up ? up[i] : 0;
      const int c = up && i >= channels ? up[i - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = u; break;
        case 3: predicted = (a + u) / 2; break;
        case 4: predicted = Paeth(a, u, c); break;
        default: return *error = "unknown row filter " + std::to_string(filter), false;
      }
      // The sum is kept modulo 256, as the filters require: 200 + 100 is stored as 44.
      row[i] = static_cast<uint8_t>(in[i] + predicted);
    }
  }
  image->rgba.resize(static_cast<size_t>(image->width) * image->height * 4);
  for (size_t p = 0; p < static_cast<size_t>(image->width) * image->height; ++p) {
    const uint8_t* s = &pixels[p * channels];
    uint8_t* d = &image->rgba[p * 4];
    const bool grey = channels <= 2;
    d[0] = s[0];
    d[1] = grey ? s[0] : s[1];
    d[2] = grey ? s[0] : s[2];
    d[3] = channels == 2 ? s[1] : channels == 4 ? s[3] : 255;
  }
  return true;
}

}  // namespace picture_test
