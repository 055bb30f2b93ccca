// A consistency check of a *.msg directory, for every test that writes one.
// Each problem found is one line of text; an empty result means the directory
// is sound:
//  - every name that looks like a message (digits, ".msg" in any case) is a
//    number from 1 to 32000 without leading zeros, and no number has two files
//    (8.msg beside 8.MSG);
//  - no temporary file is left (a name of eight letters or digits without an
//    extension);
//  - every message file holds its 190-byte header and a text ended by a NUL,
//    and, for files this system wrote (strict), that NUL is the last byte and
//    the name is in lower case;
//  - names, subject and date text end within their rooms, and the date text is
//    in a form the reader recognises;
//  - attribute bits 5, 6, 9, 10 and 15 are clear;
//  - every INTL, TOPT and FMPT line is well formed, at most one of each, and
//    the net and node numbers of an INTL line agree with the header's.
#pragma once
#include <string>
#include <vector>

namespace msgbase::fido_check {

struct FidoCheckOptions {
  bool strict = true;  // false for directories other programs wrote into
};

std::vector<std::string> CheckFidoDirectory(const std::string& dir, const FidoCheckOptions& options = {});

}  // namespace msgbase::fido_check
