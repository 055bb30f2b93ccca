// The ^A control lines that carry what the *.msg header has no room for: the
// zones (INTL) and the points (TOPT for the destination, FMPT for the origin).
//
//   ^A "TOPT " point                       destination point, when not 0
//   ^A "FMPT " point                       origin point, when not 0
//   ^A "INTL " dest " " orig               both as zone:net/node, no point
//
// Reading: after one leading line feed and one leading ^A are dropped, a line
// whose first four characters are, in any case, INTL, TOPT or FMPT sets the
// values; words are separated by blanks, tabs or semicolons.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/net_address.h"

namespace msgbase {

constexpr char kFidoControlChar = 1;

// The line without its carriage return: ^A, kind ("TOPT" or "FMPT"), a blank, point.
std::string FidoPointLine(std::string_view kind, uint16_t point);
// ^A "INTL " and the two addresses as zone:net/node.
std::string FidoIntlLine(const NetAddress& dest, const NetAddress& orig);

// The line with one leading line feed and then one leading ^A removed.
std::string_view StripFidoControlPrefix(std::string_view line);

// An INTL line sets dest->zone from its second word (the part before the colon)
// and orig->zone from its third; a word without a colon or without a number
// before it leaves that zone as it was. True when the line is an INTL line.
bool ParseFidoIntlLine(std::string_view line, NetAddress* dest, NetAddress* orig);
// A TOPT line sets dest->point, an FMPT line orig->point, from the second word
// when it is a number from 0 to 65535. True when the line is one of the two.
bool ParseFidoPointLine(std::string_view line, NetAddress* dest, NetAddress* orig);
// StripFidoControlPrefix, then both of the above.
void ParseFidoControlLine(std::string_view line, NetAddress* dest, NetAddress* orig);

}  // namespace msgbase
