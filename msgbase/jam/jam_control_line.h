// How a ^A control line of a new message becomes a subfield of its header.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace msgbase {

struct JamControlSubfield {
  bool dropped = false;   // INTL, TOPT and FMPT lines leave no trace
  uint16_t id = 0;        // subfield id when not dropped
  std::string data;       // subfield data
};

// The line, with or without its leading ^A. Keywords are compared
// case-sensitively on the first characters only:
//   "PID"   -> 7, the value from the 4th character, at most 40 characters
//   "MSGID" -> 4, the value from the 6th character, at most 100 characters
//   "INTL", "TOPT", "FMPT" -> dropped
//   "REPLY" -> 5, the value from the 8th character, at most 100 characters
//   "PATH"  -> 2002, the value from the 5th character
//   other   -> 2000, the whole line, blanks removed at both ends
// A value loses its leading colons, then its blanks at both ends, before it is cut.
JamControlSubfield ConvertControlLine(std::string_view line);

}  // namespace msgbase
