// kivoread: "kivoread AREAID" lists the messages of an area (number, from, to,
// subject, date, time, attributes); "kivoread AREAID N" shows message N with its
// header and text. It reads through MsgBase only, so it works for every format,
// and it never creates an area: one that does not exist is reported.
//
// Exit codes: 0 done; 1 the area does not exist or does not open, or there is no
// message N; 2 wrong parameters (the usage line).
#pragma once
#include <string>
#include <vector>

#include "reader/reader_output.h"

namespace reader {

inline constexpr const char kUsage[] = "Usage: kivoread AREAID [NUMBER]";
constexpr uint16_t kTextWidth = 79;

// utf8_out: where the lines of a UTF-8 or Latin-1 body go, already UTF-8
// (a terminal shows them as they are); without it they go to out.
int RunReader(const std::vector<std::string>& args, const LineOut& out, const LineOut& err,
              const LineOut& utf8_out = nullptr);

}  // namespace reader
