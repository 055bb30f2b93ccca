// The pieces of one message as kivoread shows them: its attribute words, its
// addresses, and its text as lines.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/msg_base.h"
#include "reader/reader_output.h"

namespace reader {

// The attributes of the current message as short words in a fixed order
// ("Pvt Loc Echo"); empty when none is set.
std::string AttributeWords(msgbase::MsgBase& base);

// A name, then ", " and the address unless it is 0:0/0.
std::string NameWithAddress(const std::string& name, const msgbase::NetAddress& a);

// The text of the current message (BeginTextRead is called here), one line per
// call of out, wrapped at width. A control line shows its ^A as "@". A body that
// its CHRS line marks UTF-8 or LATIN-1 goes to utf8_out instead, as UTF-8
// (body_charset.h); without utf8_out it goes to out too.
void WriteMessageText(msgbase::MsgBase& base, uint16_t width, const LineOut& out,
                      const LineOut& utf8_out = nullptr);

}  // namespace reader
