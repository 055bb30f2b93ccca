// kivoread's command line: an area identifier, an optional message number or
// range, and the options that choose what is listed and how it is shown.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace reader {

struct ReaderOptions {
  bool help = false;
  bool version = false;
  bool check = false;
  std::string area_id;
  bool has_number = false;  // one number: that message is shown
  uint32_t number = 0;
  bool has_range = false;   // FIRST-LAST: the messages numbered so are listed
  uint32_t first = 0, last = 0;
  uint32_t last_count = 0;  // --last N: the last N messages (0: all)
  std::string from, to, subject;  // searches, empty when not asked (locale's text)
  bool deleted = false;
  bool no_kludges = false;
  bool raw = false;
  bool no_pager = false;
};

// False, with *error saying why, for a command line that cannot be used.
bool ParseReaderOptions(const std::vector<std::string>& args, ReaderOptions* options,
                        std::string* error);

// A message number of 1 to 10 digits that fits 32 bits.
bool ParseMessageNumber(const std::string& text, uint32_t* n);

}  // namespace reader
