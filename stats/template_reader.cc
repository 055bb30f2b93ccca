#include "stats/template_reader.h"

#include "stats/macro_table.h"

namespace stats {

platform::IoStatus TemplateReader::Open(std::string_view path) {
  buffer_.resize(16384);
  return file_.Open(path, platform::kOpenRead);
}

platform::IoStatus TemplateReader::Fill() {
  size_t got = 0;
  platform::IoStatus s = file_.Read(buffer_.data(), buffer_.size(), &got);
  if (!s.ok()) return s;
  position_ = 0;
  filled_ = got;
  if (got == 0) at_end_ = true;
  return s;
}

platform::IoStatus TemplateReader::ReadLine(std::string* line, bool* got) {
  line->clear();
  *got = false;
  bool any = false;
  for (;;) {
    if (position_ == filled_) {
      if (at_end_) break;
      if (auto s = Fill(); !s.ok()) return s;
      if (at_end_) break;
    }
    char c = static_cast<char>(buffer_[position_++]);
    any = true;
    if (c == '\n') {
      // The CR of a CR LF pair belongs to the line end. One character more than
      // a line holds is kept while reading, so that a CR behind a full line is
      // seen here too.
      if (!line->empty() && line->back() == '\r') line->pop_back();
      break;
    }
    if (line->size() <= kMaxLineLength) line->push_back(c);
  }
  if (line->size() > kMaxLineLength) line->resize(kMaxLineLength);
  *got = any;
  return platform::IoStatus::Ok();
}

}  // namespace stats
