// The shape of an area identifier, checked before any file is looked at, so
// that a wrong one is answered with how it is written.
#pragma once
#include <string>

namespace reader {

// The identifiers as the help text explains them.
inline constexpr const char kAreaSyntax[] =
    "  Hnnn<dir>   Hudson board nnn (three digits, 001 to 200) of the base in <dir>\n"
    "  H<dir>/     Hudson: the boards of the base that hold messages, with counts\n"
    "  J<path>     JAM: the area's files without their extension (<path>.jhr ...)\n"
    "  S<path>     Squish: the area's files without their extension (<path>.sqd ...)\n"
    "  F<dir>      *.msg: the directory of the message files\n"
    "  Ennnn<root> Ezycom board nnnn (four digits, 0001 to 1024) of the base <root>\n"
    "  E<root>/    Ezycom: the boards of the base that hold messages, with counts";

enum class AreaShape { kArea, kOverview, kWrong };

// kWrong with *why saying how an identifier of its format is written.
AreaShape CheckAreaSyntax(const std::string& area_id, std::string* why);

}  // namespace reader
