/*
 * Writes batches of text files whose content follows from prefix, file number and max_lines, and
 * remembers the expected lines under each subject. After the posting runs, SaveOutcomes picks the
 * result lines out of their output, and CompareWithCatalog checks the messages read back against
 * the remembered lines. A batch must be written through the same Catalog before the comparison, or
 * its messages count as never posted.
 */
#include "tests/reliability/text_batch.h"

#include <cstdio>

#include "tests/reliability/child_process.h"
#include "tests/support/temp_dir.h"

namespace reliability {

std::vector<std::string> Catalog::WriteBatch(const std::string& dir, const std::string& prefix,
                                             int count, int max_lines) {
  if (!kivo_test::PathExists(dir)) kivo_test::MakeDir(dir);
  std::vector<std::string> subjects;
  for (int f = 0; f < count; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "f%03d", f);
    std::string subject = prefix + name;
    // A spread of sizes that does not repeat with the file number: 1 line, a
    // few lines, and up to max_lines lines.
    unsigned h = static_cast<unsigned>(f) * 2654435761u + static_cast<unsigned>(prefix.size()) * 40503u;
    // Every fourth file has one line. Otherwise, for f = 1, a two-character prefix and max_lines
    // 40, h is 2654516767, h >> 7 is 20738412, and the remainder 12 gives 13 lines.
    int line_count = f % 4 == 0 ? 1 : 1 + static_cast<int>((h >> 7) % static_cast<unsigned>(max_lines));
    std::vector<std::string> lines;
    std::string file = "%S" + subject + "\r\n";
    for (int l = 0; l < line_count; ++l) {
      // The filler is 20 to 59 copies of a letter that changes with the line number.
      std::string line = subject + " line " + std::to_string(l) + " " +
                         std::string(20 + (h + static_cast<unsigned>(l) * 7) % 40, static_cast<char>('a' + l % 26));
      lines.push_back(line);
      file += line + "\r\n";
    }
    kivo_test::WriteString(dir + "/" + name + ".txt", file);
    // A repeated subject replaces the earlier entry, so batches sharing a catalog need different
    // prefixes.
    lines_[subject] = lines;
    subjects.push_back(subject);
  }
  return subjects;
}

const std::vector<std::string>* Catalog::LinesOf(const std::string& subject) const {
  auto it = lines_.find(subject);
  return it == lines_.end() ? nullptr : &it->second;
}

std::vector<std::string> CompareWithCatalog(const std::vector<ReadMessage>& messages,
                                            const Catalog& catalog,
                                            const std::set<std::string>& must_have,
                                            const std::set<std::string>& may_have) {
  std::vector<std::string> faults;
  std::map<std::string, int> seen;
  for (const ReadMessage& m : messages) {
    const std::vector<std::string>* want = catalog.LinesOf(m.subject);
    std::string where = "message " + std::to_string(m.number) + " \"" + m.subject + "\"";
    if (want == nullptr) {
      faults.push_back(where + ": not a posted message");
      continue;
    }
    // A message whose text was not read skips this comparison but is still counted below.
    if (m.text_read && m.lines != *want) {
      size_t same = 0;
      while (same < m.lines.size() && same < want->size() && m.lines[same] == (*want)[same]) ++same;
      faults.push_back(where + ": text not whole (" + std::to_string(m.lines.size()) + " lines of " +
                       std::to_string(want->size()) + ", first " + std::to_string(same) + " right)");
    }
    // Damaged messages count too, so one fault is not also reported as a missing message.
    ++seen[m.subject];
  }
  for (const auto& [subject, n] : seen) {
    if (n > 1) faults.push_back("\"" + subject + "\" found " + std::to_string(n) + " times");
    if (!must_have.count(subject) && !may_have.count(subject)) {
      faults.push_back("\"" + subject + "\" is there though it was never reported saved");
    }
  }
  for (const std::string& subject : must_have) {
    if (!seen.count(subject)) faults.push_back("\"" + subject + "\" reported saved but missing");
  }
  return faults;
}

std::vector<std::string> SaveOutcomes(const std::string& output) {
  std::vector<std::string> outcomes;
  for (const std::string& line : Lines(output)) {
    if (line == "Message Saved" || line == "Error saving message") outcomes.push_back(line);
  }
  return outcomes;
}

}  // namespace reliability
