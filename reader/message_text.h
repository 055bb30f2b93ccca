// The pieces of one message as kivoread shows them: its attribute words, its
// addresses, and its text as lines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/msg_base.h"
#include "reader/stored_facts.h"

namespace reader {

// The text of the current message (BeginTextRead is called here), one line per
// entry, wrapped at width, as stored (code page 437). A control line shows its
// ^A as "@". Squish's control information comes first, one "@" line per entry.
std::vector<std::string> MessageTextLines(msgbase::MsgBase& base, const StoredFacts& facts,
                                          uint16_t width);

// A line that is a control line, SEEN-BY or PATH: what --no-kludges leaves out.
bool IsControlLine(const std::string& shown_line);

// The control lines of a text as shown ("@" lines), without the "@".
std::vector<std::string> ControlLines(const std::vector<std::string>& lines);

// The two addresses of the message as the format and its control lines store
// them: Hudson's points from FMPT and TOPT; for *.msg the zone only where an
// INTL line (or for the sender, the origin line of echomail) gives it.
struct ShownAddresses {
  std::string from, to;  // empty when the address is 0:0/0
};
ShownAddresses MessageAddresses(msgbase::MsgBase& base, Format format,
                                const std::vector<std::string>& lines);

}  // namespace reader
