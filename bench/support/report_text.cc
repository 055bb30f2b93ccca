/*
 * Generates report texts of an exact size, turns them into the form a message base stores and
 * writes them to files.
 */
#include "bench/support/report_text.h"

#include <cstdio>

#include "platform/file.h"

namespace kivo_bench {

std::string ReportText(size_t bytes, unsigned number) {
  static const char* const kLines[] = {
      "  Inbound calls ..........   31   Outbound calls .........   18",
      "  Human callers ..........   11   Good connects ..........   45",
      "  Files in ...............   64   Files out ..............   22",
      "  Kilobytes in ...........  9876  Kilobytes out ..........  4567",
      "  Last inbound call:  Rune's Point System (2:201/100.5), Umea",
  };
  char first[80];
  std::snprintf(first, sizeof first, "Daily call statistics, report number %u", number);
  // The first line takes at most 49 bytes (37 characters, ten digits, CR LF), so 64 always leave
  // room for the last line's CR LF.
  if (bytes < 64) bytes = 64;
  std::string text = std::string(first) + "\r\n";
  for (size_t i = 0;; ++i) {
    const std::string line = kLines[i % 5];
    // The 4 covers this line's CR LF and the last line's, so the subtraction below cannot go under
    // zero.
    if (text.size() + line.size() + 4 > bytes) break;  // room for the last line
    text += line + "\r\n";
  }
  // The last line fills what is left exactly.
  std::string last(kLines[0]);
  // Cuts the line when less is left and pads it with dots when more is.
  last.resize(bytes - text.size() - 2, '.');
  return text + last + "\r\n";
}

std::string AsMessageText(const std::string& file_text) {
  std::string out;
  out.reserve(file_text.size());
  for (char c : file_text) {
    if (c != '\n') out += c;
  }
  return out;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  platform::File f;
  if (!f.Create(path).ok()) return false;
  if (!bytes.empty() && !f.Write(bytes.data(), bytes.size()).ok()) return false;
  return f.Close().ok();
}

// Stops at the first failure; files already written stay.
bool WriteReportFiles(const std::string& dir, unsigned count, size_t bytes) {
  for (unsigned i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/r%05u.txt", i + 1);
    if (!WriteWholeFile(dir + name, ReportText(bytes, i + 1))) return false;
  }
  return true;
}

}  // namespace kivo_bench
