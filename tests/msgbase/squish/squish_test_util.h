// Helpers of the Squish tests: a fixed clock with no pause between lock
// attempts, making and opening areas, posting in the order the posting tool
// uses, patching fields of the files, and running code in a forked child under
// a file-size limit.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "msgbase/net_address.h"
#include "msgbase/squish/squish_base.h"

namespace squish_test {

// Sets the test clock (and no pause between lock attempts) for the object's life.
class TestClock {
 public:
  TestClock();
  ~TestClock();
};

// A fresh SquishBase located at base (no files touched).
std::unique_ptr<msgbase::SquishBase> MakeSquish(const std::string& base);
// CreateArea(max, keep), failing the test when it does not give 0.
void CreateSquish(const std::string& base, uint16_t max_messages = 0, uint16_t keep_days = 0);
// MakeSquish and OpenArea, failing the test when it does not give 0.
std::unique_ptr<msgbase::SquishBase> OpenSquish(const std::string& base);

struct PostSpec {
  std::vector<std::string> lines;  // each through AppendLine
  std::string raw;                 // appended with AppendText after the lines
  std::string from = "Kivo";
  std::string to = "All";
  std::string subject = "Statistics";
  std::string date = "03-07-95";
  std::string time = "14:07:33";
  bool is_private = false;
  bool echo = false;
  msgbase::NetAddress orig{2, 201, 0, 0};
  msgbase::NetAddress dest{2, 201, 1, 0};
};

// Builds and saves one message on base in the posting tool's order; the result
// of SaveMessage.
uint16_t Post(msgbase::MsgBase& base, const PostSpec& spec);
// Opens the area with a fresh object, posts, closes: one run of the posting tool.
uint16_t PostOnce(const std::string& base, const PostSpec& spec);
// A message whose text is `length` characters (no line end), addressed to `to`.
PostSpec TextOf(size_t length, const std::string& to = "All");

// Little-endian fields of a file, read and written in place.
uint32_t ReadU32At(const std::string& path, uint64_t offset);
void WriteU32At(const std::string& path, uint64_t offset, uint32_t value);
void WriteU16At(const std::string& path, uint64_t offset, uint16_t value);

// The bytes of the three files of an area, to tell whether anything changed.
std::vector<std::vector<uint8_t>> AreaFiles(const std::string& base);

}  // namespace squish_test
