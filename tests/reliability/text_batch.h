// Text files for kivopost to post, each naming itself in its subject (a %S
// line) and in every line of its text, so that a message found in an area can be
// told apart from every other and checked to be whole.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/reliability/area_formats.h"

namespace reliability {

// What each posted file must look like in the area: subject -> text lines.
class Catalog {
 public:
  // Writes count files named f000.txt, f001.txt ... into dir (made when missing);
  // their subjects are prefix + the file's number. Texts run from one short line
  // to max_lines lines (about 60 characters each), so that saves of one, two or
  // many blocks, frames and buffers are all met. Returns the subjects in the
  // order kivopost posts the files.
  std::vector<std::string> WriteBatch(const std::string& dir, const std::string& prefix, int count,
                                      int max_lines = 120);

  const std::vector<std::string>* LinesOf(const std::string& subject) const;

 private:
  std::map<std::string, std::vector<std::string>> lines_;
};

// Compares an area's messages with what was posted: every message is one of the
// catalog's, whole; every subject of must_have is there exactly once; a subject
// of may_have at most once; nothing else of the catalog is there. Returns the
// faults, one a line.
std::vector<std::string> CompareWithCatalog(const std::vector<ReadMessage>& messages,
                                            const Catalog& catalog,
                                            const std::set<std::string>& must_have,
                                            const std::set<std::string>& may_have);

// The "Message Saved" / "Error saving message" lines of a kivopost output, in
// order; other lines are left out.
std::vector<std::string> SaveOutcomes(const std::string& output);

}  // namespace reliability
