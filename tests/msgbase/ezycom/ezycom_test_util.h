// Shared pieces of the Ezycom tests: a base root in a temporary directory, the
// area identifier of a board, and posting one message in the posting tool's
// order of calls.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "msgbase/area/area_factory.h"
#include "msgbase/msg_base.h"
#include "tests/support/temp_dir.h"

namespace ezycom_test {

// "E" + four digits of board + root.
std::string AreaId(const std::string& root, uint16_t board);

// A base root with the group directories AREA1 (boards 1..100) and AREA2 made.
class TestBase {
 public:
  TestBase();
  const std::string& root() const { return root_; }  // ends with "/"
  std::string Path(const std::string& rel) const { return root_ + rel; }
  std::string Area(uint16_t board) const { return AreaId(root_, board); }

 private:
  kivo_test::TempDir dir_;
  std::string root_;
};

struct Post {
  std::vector<std::string> lines;
  uint8_t kind = msgbase::kMailLocal;
  std::string from = "Kivo", to = "All", subject = "Statistics";
  bool is_private = false;
  std::string date = "03-07-95", time = "17:32:45";
  bool echo = false;
  bool received = false;
  msgbase::NetAddress orig{2, 201, 3, 0}, dest{2, 201, 0, 0};
};

// Opens the area, builds the message as the posting tool does, saves, closes.
// The result of SaveMessage, or 0xFFFF when the area did not open; *number gets
// the saved message's number.
uint16_t PostMessage(const std::string& area, const Post& post, uint32_t* number = nullptr);

// Bytes of a file as a string ("" when missing).
std::string FileBytes(const std::string& path);
uint16_t WordAt(const std::string& bytes, size_t offset);
uint32_t LongAt(const std::string& bytes, size_t offset);

}  // namespace ezycom_test
