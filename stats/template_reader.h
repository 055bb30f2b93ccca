// Reads a report template line by line. A line ends at LF; a CR just before
// the LF belongs to the line end. Characters beyond the 255th of a line are
// dropped. Every other byte (NUL, a lone CR, 0xFF) is part of the line, and a
// last line without a line end still counts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/io_status.h"

namespace stats {

class TemplateReader {
 public:
  platform::IoStatus Open(std::string_view path);
  // *got is false at the end of the template.
  platform::IoStatus ReadLine(std::string* line, bool* got);
  platform::IoStatus Close() { return file_.Close(); }

 private:
  platform::IoStatus Fill();
  platform::File file_;
  std::vector<uint8_t> buffer_;
  size_t position_ = 0;
  size_t filled_ = 0;
  bool at_end_ = false;
};

}  // namespace stats
