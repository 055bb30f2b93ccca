// The five message base formats as the reliability tests see them: how to make
// an empty area of each, its area identifier, its consistency checker, and the
// messages a reader finds in it (through MsgBase, as kivoread and the BBS read).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace reliability {

// What the area went through, which decides what the checker may still find.
enum class Ordeal {
  kNone,        // only whole saves (or saves refused before writing anything)
  kFailedSave,  // saves that failed part-way with a write error
  kJustKilled,  // a poster was killed with SIGKILL at any moment; nothing ran since
  kKilledBefore,  // posters were killed earlier, a whole save came after the last kill
};

struct AreaFormat {
  std::string name;  // "hudson", "jam", "squish", "fido", "ezycom"
  // True for the formats whose updates are guarded by a lock byte that a dead
  // poster could leave behind (all but Fido, which renames, and Ezycom, which
  // holds its text file deny-write).
  bool lock_byte = false;
};

const std::vector<AreaFormat>& Formats();
const AreaFormat& FormatNamed(const std::string& name);

// An area of a format inside a test directory.
class TestArea {
 public:
  // Makes what the format needs before the first post (directories; for JAM and
  // Squish the empty area, which kivopost does not create) in dir/area.
  TestArea(const std::string& format, const std::string& dir);

  const std::string& format() const { return format_; }
  const std::string& area_id() const { return area_id_; }
  // The directory holding the area's files.
  const std::string& files_dir() const { return files_dir_; }

  // Every rule of the format's checker that the area breaks, leaving out those
  // that the ordeal cannot avoid breaking (each written down in area_formats.cc).
  std::vector<std::string> Check(Ordeal ordeal) const;

  // Every file under the area's directory with its bytes.
  std::map<std::string, std::string> Files() const;

 private:
  std::string format_;
  std::string area_id_;
  std::string files_dir_;
  std::string base_;  // JAM and Squish: the path without extension
};

struct ReadMessage {
  uint32_t number = 0;
  std::string subject;
  bool text_read = false;
  std::vector<std::string> lines;  // text lines, without control lines and trailing empty lines
  std::vector<std::string> control_lines;  // the ^A lines, ^A included, in the reader's order
  std::string from;
  std::string to;
};

// Every message a reader finds in the area, in the order of its seeks; error is
// set when the area does not open. With text_of given, only the texts of the
// messages whose subject it accepts are read (reading every text of a large
// area after every kill would make the long runs crawl).
std::vector<ReadMessage> ReadArea(const std::string& area_id, std::string* error = nullptr,
                                  const std::function<bool(const std::string&)>& text_of = {});

}  // namespace reliability
